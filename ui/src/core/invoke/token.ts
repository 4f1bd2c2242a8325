export const TOKEN_KEY = 'caravell.token';

/**
 * caravell-serve opens the page as /?token=T. Keep the token for this tab only and take it
 * out of the address bar at once, so it is never shown, bookmarked or copied along.
 */
export function takeToken(win: Window = window): string | null {
  const url = new URL(win.location.href);
  const fromQuery = url.searchParams.get('token');
  if (fromQuery !== null) {
    url.searchParams.delete('token');
    win.history.replaceState(win.history.state, '', url.pathname + url.search + url.hash);
    if (fromQuery !== '') {
      try {
        win.sessionStorage.setItem(TOKEN_KEY, fromQuery);
      } catch {
        // storage disabled: the token still lives for this page
      }
      return fromQuery;
    }
  }
  try {
    return win.sessionStorage.getItem(TOKEN_KEY);
  } catch {
    return null;
  }
}
