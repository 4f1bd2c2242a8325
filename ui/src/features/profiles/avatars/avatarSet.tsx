/**
 * Our own avatar set, drawn in code: friendly, flat faces in a few skin tones, hair styles
 * and colours, and four animals. Ids follow the stored form ("woman_3"); legacy paths
 * "/avatars/<folder>/<id>.png" resolve to the same ids.
 */
export type AvatarCategory = 'male' | 'female' | 'children' | 'other';
export const AVATAR_CATEGORIES: readonly AvatarCategory[] = ['male', 'female', 'children', 'other'];

type HairStyle = 'short' | 'side' | 'bald' | 'curly' | 'long' | 'bun' | 'bob' | 'ponytail' | 'buzz' | 'pigtails';
type Animal = 'cat' | 'bear' | 'rabbit' | 'owl';

interface PersonLook {
  kind: 'person';
  bg: string;
  skin: string;
  hair: string;
  style: HairStyle;
  shirt: string;
  beard?: boolean;
  glasses?: boolean;
  child?: boolean;
}

interface AnimalLook {
  kind: 'animal';
  bg: string;
  animal: Animal;
  fur: string;
  accent: string;
}

type Look = PersonLook | AnimalLook;

export interface AvatarOption {
  id: string;
  category: AvatarCategory;
  /** Where older data stored this avatar as an image file. */
  imagePath: string;
  look: Look;
}

const SKIN = ['#f6d3b3', '#e8b48f', '#c68863', '#8d5a3b', '#f3c9a5', '#7a4b30'] as const;
const HAIR = {
  black: '#2b2523',
  brown: '#6b4226',
  blond: '#d9a94e',
  red: '#b5542c',
  grey: '#a3a3a3',
  dark: '#3d2b1f',
  sandy: '#a87c4f',
};

const person = (bg: string, skin: string, hair: string, style: HairStyle, shirt: string, extra: Partial<PersonLook> = {}): Look => ({
  kind: 'person',
  bg,
  skin,
  hair,
  style,
  shirt,
  ...extra,
});

const MALE: [string, Look][] = [
  ['man_default', person('#dbeafe', SKIN[0], HAIR.brown, 'short', '#3b82f6')],
  ['man_1', person('#dcfce7', SKIN[1], HAIR.black, 'side', '#16a34a')],
  ['man_2', person('#fef3c7', SKIN[2], HAIR.black, 'buzz', '#f59e0b', { beard: true })],
  ['man_3', person('#ede9fe', SKIN[0], HAIR.blond, 'side', '#7c3aed', { glasses: true })],
  ['man_4', person('#fee2e2', SKIN[3], HAIR.black, 'curly', '#dc2626')],
  ['man_5', person('#e0f2fe', SKIN[4], HAIR.grey, 'bald', '#0284c7', { glasses: true })],
  ['man_6', person('#f5f5f4', SKIN[1], HAIR.red, 'short', '#57534e', { beard: true })],
  ['man_7', person('#ccfbf1', SKIN[2], HAIR.dark, 'short', '#0d9488')],
];

const FEMALE: [string, Look][] = [
  ['woman_default', person('#fce7f3', SKIN[0], HAIR.brown, 'long', '#db2777')],
  ['woman_1', person('#dcfce7', SKIN[1], HAIR.black, 'bob', '#16a34a')],
  ['woman_2', person('#fef3c7', SKIN[4], HAIR.blond, 'ponytail', '#f59e0b')],
  ['woman_3', person('#ede9fe', SKIN[2], HAIR.dark, 'bun', '#7c3aed', { glasses: true })],
  ['woman_4', person('#fee2e2', SKIN[3], HAIR.black, 'curly', '#dc2626')],
  ['woman_5', person('#e0f2fe', SKIN[0], HAIR.red, 'long', '#0284c7')],
  ['woman_6', person('#f5f5f4', SKIN[1], HAIR.grey, 'bob', '#57534e', { glasses: true })],
  ['woman_7', person('#ccfbf1', SKIN[2], HAIR.brown, 'ponytail', '#0d9488')],
];

const CHILDREN: [string, Look][] = [
  ['man_child_1', person('#dbeafe', SKIN[0], HAIR.blond, 'short', '#f97316', { child: true })],
  ['man_child_2', person('#dcfce7', SKIN[3], HAIR.black, 'curly', '#2563eb', { child: true })],
  ['man_child_3', person('#fef3c7', SKIN[1], HAIR.red, 'side', '#16a34a', { child: true })],
  ['woman_child_1', person('#fce7f3', SKIN[4], HAIR.brown, 'ponytail', '#a855f7', { child: true })],
  ['woman_child_2', person('#e0f2fe', SKIN[2], HAIR.black, 'bun', '#ec4899', { child: true })],
  ['woman_child_3', person('#ede9fe', SKIN[0], HAIR.blond, 'bob', '#0ea5e9', { child: true })],
];

const OTHER: [string, Look][] = [
  ['other_1', { kind: 'animal', bg: '#fef3c7', animal: 'cat', fur: '#f59e0b', accent: '#fde68a' }],
  ['other_2', { kind: 'animal', bg: '#dcfce7', animal: 'bear', fur: '#92400e', accent: '#d6a77a' }],
  ['other_3', { kind: 'animal', bg: '#e0f2fe', animal: 'rabbit', fur: '#e5e7eb', accent: '#fbcfe8' }],
  ['other_4', { kind: 'animal', bg: '#ede9fe', animal: 'owl', fur: '#8b5e3c', accent: '#fef3c7' }],
];

/*
 * The rest of each range is generated from the number in the id. Background, skin, hair colour,
 * hair style and shirt each step through their own list with a stride that shares no factor with
 * the list's length, so neighbours differ in all of them and the lists' different lengths keep
 * the combinations apart; beards and glasses come every few numbers. Should a generated look
 * still match another one, its shirt moves on.
 */
const BACKGROUNDS = [
  '#dbeafe', '#dcfce7', '#fef3c7', '#ede9fe', '#fee2e2', '#e0f2fe',
  '#f5f5f4', '#ccfbf1', '#fce7f3', '#ffedd5', '#ecfccb', '#e0e7ff',
] as const;
const SHIRTS = ['#3b82f6', '#16a34a', '#f59e0b', '#7c3aed', '#dc2626', '#0284c7', '#57534e', '#0d9488', '#db2777', '#ea580c', '#4f46e5'] as const;
const ADULT_HAIR = [HAIR.black, HAIR.brown, HAIR.blond, HAIR.dark, HAIR.red, HAIR.sandy, HAIR.grey] as const;
const CHILD_HAIR = [HAIR.black, HAIR.brown, HAIR.blond, HAIR.dark, HAIR.red, HAIR.sandy] as const;
const MALE_STYLES: readonly HairStyle[] = ['short', 'side', 'buzz', 'curly', 'bald'];
const FEMALE_STYLES: readonly HairStyle[] = ['long', 'bob', 'ponytail', 'bun', 'curly'];
const BOY_STYLES: readonly HairStyle[] = ['short', 'side', 'curly', 'buzz'];
const GIRL_STYLES: readonly HairStyle[] = ['ponytail', 'pigtails', 'bob', 'long', 'bun'];

const pick = <T,>(list: readonly T[], n: number, stride: number, offset = 0): T => list[(n * stride + offset) % list.length]!;

type Kind = 'man' | 'woman' | 'boy' | 'girl';

function generatedLook(kind: Kind, n: number, salt: number): PersonLook {
  const child = kind === 'boy' || kind === 'girl';
  const styles = { man: MALE_STYLES, woman: FEMALE_STYLES, boy: BOY_STYLES, girl: GIRL_STYLES }[kind];
  const look: PersonLook = {
    kind: 'person',
    bg: pick(BACKGROUNDS, n, 5, kind === 'woman' || kind === 'girl' ? 8 : 0),
    skin: pick(SKIN, n, 5, child ? 2 : 0),
    hair: child ? pick(CHILD_HAIR, n, 5, 1) : pick(ADULT_HAIR, n, 3),
    style: pick(styles, n, 3, kind === 'girl' ? 1 : 0),
    shirt: pick(SHIRTS, n + salt, 4, 3),
  };
  if (child) look.child = true;
  if (kind === 'man' && n % 3 === 0) look.beard = true;
  if ((!child && n % 4 === 1) || (child && n % 5 === 0)) look.glasses = true;
  return look;
}

const lookKey = (look: Look) => JSON.stringify(look, Object.keys(look).sort());

/** The hand-drawn looks first, then numbers first..last generated, each unlike every other. */
function withGenerated(drawn: [string, Look][], kind: Kind, prefix: string, first: number, last: number): [string, Look][] {
  const taken = new Set(drawn.map(([, look]) => lookKey(look)));
  const out = [...drawn];
  for (let n = first; n <= last; n++) {
    let salt = 0;
    let look = generatedLook(kind, n, salt);
    while (taken.has(lookKey(look))) look = generatedLook(kind, n, ++salt);
    taken.add(lookKey(look));
    out.push([`${prefix}${n}`, look]);
  }
  return out;
}

const FOLDER: Record<AvatarCategory, string> = { male: 'male', female: 'female', children: 'child', other: 'other' };

const option =
  (category: AvatarCategory) =>
  ([id, look]: [string, Look]): AvatarOption => ({ id, category, imagePath: `/avatars/${FOLDER[category]}/${id}.png`, look });

const BOYS = CHILDREN.filter(([id]) => id.startsWith('man_child_'));
const GIRLS = CHILDREN.filter(([id]) => id.startsWith('woman_child_'));

export const AVATAR_OPTIONS: readonly AvatarOption[] = [
  ...withGenerated(MALE, 'man', 'man_', 8, 40).map(option('male')),
  ...withGenerated(FEMALE, 'woman', 'woman_', 8, 39).map(option('female')),
  ...[
    ...withGenerated(BOYS, 'boy', 'man_child_', 4, 6),
    ...withGenerated(GIRLS, 'girl', 'woman_child_', 4, 6),
  ].map(option('children')),
  ...OTHER.map(option('other')),
];

export const DEFAULT_AVATAR_ID = 'man_default';

const byId = new Map(AVATAR_OPTIONS.map((o) => [o.id, o]));
const byImagePath = new Map(AVATAR_OPTIONS.map((o) => [o.imagePath, o]));

/** The avatar drawn when none was chosen: by gender; null (the neutral symbol) for diverse or unknown. */
export function defaultAvatarIdFor(gender: string | null | undefined): string | null {
  if (gender === 'female') return 'woman_default';
  if (gender === 'male') return 'man_default';
  return null;
}

/** Where the picker opens when nothing is chosen yet. */
export function avatarCategoryFor(gender: string | null | undefined): AvatarCategory {
  if (gender === 'female') return 'female';
  if (gender === 'diverse') return 'other';
  return 'male';
}

export type AvatarNameKind = 'man' | 'woman' | 'boy' | 'girl' | Animal;

/** What a screen reader calls an avatar: a word and, for people, the place among its kind ("woman", 3). */
export interface AvatarName {
  kind: AvatarNameKind;
  number: number | null;
}

function personKind(id: string): 'man' | 'woman' | 'boy' | 'girl' {
  if (id.startsWith('man_child_')) return 'boy';
  if (id.startsWith('woman_child_')) return 'girl';
  return id.startsWith('woman_') ? 'woman' : 'man';
}

const names = new Map<string, AvatarName>();
{
  const counts = new Map<string, number>();
  for (const o of AVATAR_OPTIONS) {
    if (o.look.kind === 'animal') {
      names.set(o.id, { kind: o.look.animal, number: null });
      continue;
    }
    const kind = personKind(o.id);
    const number = (counts.get(kind) ?? 0) + 1;
    counts.set(kind, number);
    names.set(o.id, { kind, number });
  }
}

export function avatarNameOf(option: AvatarOption): AvatarName {
  return names.get(option.id)!;
}

export function avatarsOf(category: AvatarCategory): AvatarOption[] {
  return AVATAR_OPTIONS.filter((o) => o.category === category);
}

/**
 * The set's id for a stored value; null when there is none or it is not ours. A legacy path
 * must be exactly an avatar's own image path ("/avatars/female/woman_3.png" → "woman_3").
 */
export function resolveAvatarId(stored: string | null | undefined): string | null {
  if (!stored) return null;
  const found = stored.startsWith('/avatars/') ? byImagePath.get(stored) : byId.get(stored);
  return found ? found.id : null;
}

/** What to draw for a stored value: unknown or missing values show the default. */
export function avatarFor(stored: string | null | undefined): AvatarOption {
  return byId.get(resolveAvatarId(stored) ?? DEFAULT_AVATAR_ID)!;
}

function Hair({ look, behind }: { look: PersonLook; behind: boolean }) {
  const c = look.hair;
  if (behind) {
    if (look.style === 'long') return <path d="M19 28c-1-12 5-17 13-17s14 5 13 17l1 15c-4 2-8 1-9-1H27c-1 2-5 3-9 1z" fill={c} />;
    if (look.style === 'bob') return <path d="M19.5 29c-1-11 5-16 12.5-16s13.5 5 12.5 16l.5 8c-3 1.5-6 1-7-.5H26c-1 1.5-4 2-7 .5z" fill={c} />;
    if (look.style === 'ponytail') return <path d="M42 20c6 2 7 10 4 17-1-5-3-8-6-10z" fill={c} />;
    if (look.style === 'bun') return <circle cx="32" cy="11" r="5.5" fill={c} />;
    if (look.style === 'pigtails')
      return (
        <g fill={c}>
          <ellipse cx="17.5" cy="29" rx="4.5" ry="6.5" transform="rotate(-20 17.5 29)" />
          <ellipse cx="46.5" cy="29" rx="4.5" ry="6.5" transform="rotate(20 46.5 29)" />
        </g>
      );
    return null;
  }
  switch (look.style) {
    case 'short':
      return <path d="M20.5 27c-1.5-10 4.5-15 11.5-15s13 4.5 11.5 15c-2-5-6-8-11.5-8s-9.5 3-11.5 8z" fill={c} />;
    case 'side':
      return <path d="M20.5 27c-1.5-10 4.5-15 11.5-15s13 4.5 11.5 15c-1-4-3-6.5-6-7.5-5 3-11 3-15 1-1 2-1.5 4-2 6.5z" fill={c} />;
    case 'buzz':
      return <path d="M21 25c0-8 5-12 11-12s11 4 11 12c-2-4-6-6-11-6s-9 2-11 6z" fill={c} opacity="0.85" />;
    case 'bald':
      return (
        <>
          <path d="M20.5 29c0-3 .5-5 1.5-6.5v7z" fill={c} />
          <path d="M43.5 29c0-3-.5-5-1.5-6.5v7z" fill={c} />
        </>
      );
    case 'curly':
      return (
        <g fill={c}>
          {[
            [22, 21],
            [25.5, 16.5],
            [30, 14],
            [34.5, 14],
            [39, 16.5],
            [42, 21],
            [21, 26],
            [43, 26],
          ].map(([x, y]) => (
            <circle key={`${x}-${y}`} cx={x} cy={y} r="4.2" />
          ))}
        </g>
      );
    case 'long':
    case 'bob':
    case 'ponytail':
    case 'bun':
    case 'pigtails':
      return <path d="M20.5 26c-1-9 5-14 11.5-14s12.5 5 11.5 14c-3-3-7-6-12-6.5-4 2-8 3.5-11 6.5z" fill={c} />;
  }
}

function PersonFace({ look }: { look: PersonLook }) {
  const scale = look.child ? 'translate(32 40) scale(0.86) translate(-32 -36)' : undefined;
  return (
    <>
      <path d="M12 64c0-12 9-19 20-19s20 7 20 19z" fill={look.shirt} />
      <g transform={scale}>
        <Hair look={look} behind />
        <rect x="28" y="35" width="8" height="9" rx="3" fill={look.skin} />
        <ellipse cx="32" cy="27" rx="11" ry="12.5" fill={look.skin} />
        <Hair look={look} behind={false} />
        <circle cx="27.8" cy="27.5" r="1.4" fill="#2b2523" />
        <circle cx="36.2" cy="27.5" r="1.4" fill="#2b2523" />
        <circle cx="25.5" cy="31.5" r="2" fill="#f472b6" opacity="0.3" />
        <circle cx="38.5" cy="31.5" r="2" fill="#f472b6" opacity="0.3" />
        {look.beard && <path d="M22 30c1 7 5 10.5 10 10.5S41 37 42 30c-3 3-6 4-10 4s-7-1-10-4z" fill={look.hair} />}
        <path d="M28.8 32.6q3.2 2.8 6.4 0" fill="none" stroke="#7c2d12" strokeWidth="1.3" strokeLinecap="round" />
        {look.glasses && (
          <g fill="none" stroke="#374151" strokeWidth="1.1">
            <circle cx="27.8" cy="27.5" r="3.3" />
            <circle cx="36.2" cy="27.5" r="3.3" />
            <path d="M31.1 27.5h1.8" />
          </g>
        )}
      </g>
    </>
  );
}

function AnimalFace({ look }: { look: AnimalLook }) {
  const { fur, accent } = look;
  const eyes = (
    <>
      <circle cx="27" cy="31" r="1.6" fill="#2b2523" />
      <circle cx="37" cy="31" r="1.6" fill="#2b2523" />
    </>
  );
  switch (look.animal) {
    case 'cat':
      return (
        <>
          <path d="M18 22l3-12 9 7zM46 22l-3-12-9 7z" fill={fur} />
          <ellipse cx="32" cy="33" rx="15" ry="14" fill={fur} />
          <ellipse cx="32" cy="38" rx="7" ry="5" fill={accent} />
          {eyes}
          <path d="M30.5 35.5h3l-1.5 1.6z" fill="#be185d" />
          <path d="M22 37h-6M22 39l-5 2M42 37h6M42 39l5 2" stroke="#78350f" strokeWidth="0.8" />
        </>
      );
    case 'bear':
      return (
        <>
          <circle cx="20" cy="20" r="6" fill={fur} />
          <circle cx="44" cy="20" r="6" fill={fur} />
          <circle cx="32" cy="33" r="15" fill={fur} />
          <ellipse cx="32" cy="38" rx="7" ry="5.5" fill={accent} />
          {eyes}
          <ellipse cx="32" cy="36" rx="2.4" ry="1.7" fill="#2b2523" />
        </>
      );
    case 'rabbit':
      return (
        <>
          <ellipse cx="25" cy="14" rx="4" ry="11" fill={fur} />
          <ellipse cx="39" cy="14" rx="4" ry="11" fill={fur} />
          <ellipse cx="25" cy="14" rx="2" ry="8" fill={accent} />
          <ellipse cx="39" cy="14" rx="2" ry="8" fill={accent} />
          <circle cx="32" cy="35" r="14" fill={fur} />
          {eyes}
          <path d="M30.5 36h3l-1.5 1.6z" fill="#be185d" />
          <circle cx="25" cy="38" r="2.2" fill={accent} opacity="0.8" />
          <circle cx="39" cy="38" r="2.2" fill={accent} opacity="0.8" />
        </>
      );
    case 'owl':
      return (
        <>
          <path d="M18 18l6 6M46 18l-6 6" stroke={fur} strokeWidth="4" strokeLinecap="round" />
          <ellipse cx="32" cy="35" rx="15" ry="16" fill={fur} />
          <circle cx="26.5" cy="31" r="5.5" fill={accent} />
          <circle cx="37.5" cy="31" r="5.5" fill={accent} />
          <circle cx="26.5" cy="31" r="2" fill="#2b2523" />
          <circle cx="37.5" cy="31" r="2" fill="#2b2523" />
          <path d="M30 36l2 3.5 2-3.5z" fill="#f59e0b" />
        </>
      );
  }
}

/** One avatar of the set, as an image the size of its box. */
export function AvatarImage({ option, className, title }: { option: AvatarOption; className?: string; title?: string }) {
  const { look } = option;
  return (
    <svg className={className} viewBox="0 0 64 64" role="img" aria-label={title} aria-hidden={title ? undefined : true} data-avatar={option.id}>
      {title && <title>{title}</title>}
      {/* The round shape comes from the style (border-radius), so ids stay unique on a page. */}
      <rect width="64" height="64" fill={look.bg} />
      {look.kind === 'person' ? <PersonFace look={look} /> : <AnimalFace look={look} />}
    </svg>
  );
}

/** When avatars are switched off: a neutral person symbol of the same size. */
export function NeutralAvatar({ className }: { className?: string }) {
  return (
    <svg className={className} viewBox="0 0 64 64" aria-hidden="true" data-avatar="neutral">
      <circle cx="32" cy="32" r="32" fill="#e5e7eb" />
      <circle cx="32" cy="26" r="10" fill="#9ca3af" />
      <path d="M14 56c2-10 9-15 18-15s16 5 18 15" fill="#9ca3af" />
    </svg>
  );
}
