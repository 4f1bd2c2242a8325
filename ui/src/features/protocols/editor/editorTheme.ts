import type { Theme } from '@blocknote/mantine';

/** The editor draws with the app's own colours, so it follows them (and a later dark palette) by itself. */
export const lightEditorTheme: Theme = {
  colors: {
    editor: { text: 'var(--text)', background: 'var(--surface)' },
    menu: { text: 'var(--text)', background: 'var(--surface)' },
    tooltip: { text: 'var(--text)', background: 'var(--surface-muted)' },
    hovered: { text: 'var(--text)', background: 'var(--line-soft)' },
    selected: { text: '#ffffff', background: 'var(--accent-strong)' },
    disabled: { text: 'var(--text-muted)', background: 'var(--line-soft)' },
    shadow: 'var(--line-strong)',
    border: 'var(--line)',
    sideMenu: 'var(--text-muted)',
  },
  borderRadius: 6,
  fontFamily: 'var(--font)',
};

export const darkEditorTheme: Theme = {
  colors: {
    editor: { text: '#e5e7eb', background: '#1f2329' },
    menu: { text: '#e5e7eb', background: '#2a2f36' },
    tooltip: { text: '#e5e7eb', background: '#363c44' },
    hovered: { text: '#e5e7eb', background: '#363c44' },
    selected: { text: '#ffffff', background: '#00779a' },
    disabled: { text: '#9ca3af', background: '#2a2f36' },
    shadow: '#111418',
    border: '#3a4049',
    sideMenu: '#9ca3af',
  },
  borderRadius: 6,
  fontFamily: 'var(--font)',
};
