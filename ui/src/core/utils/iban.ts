export function stripIban(value: string): string {
  return value.replace(/\s+/g, '');
}

/** Groups of four for reading; what is stored stays without blanks. */
export function formatIban(value: string): string {
  return stripIban(value).replace(/(.{4})(?=.)/g, '$1 ');
}
