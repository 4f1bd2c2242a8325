import { transportKind } from './invoke';

interface PlatformInfo {
  userAgent: string;
  platform: string;
  maxTouchPoints: number;
}

function currentPlatform(): PlatformInfo {
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return { userAgent: nav?.userAgent ?? '', platform: nav?.platform ?? '', maxTouchPoints: nav?.maxTouchPoints ?? 0 };
}

/** Inside the desktop host (Qt window), not a browser tab under caravell-serve. */
export function isDesktopShell(): boolean {
  return transportKind() === 'desktop';
}

export function isMobileShell(desktop = isDesktopShell(), info: PlatformInfo = currentPlatform()): boolean {
  if (!desktop) return false;
  if (/iPhone|iPad|iPod|Android/.test(info.userAgent)) return true;
  // iPadOS presents itself as a Mac; the touch points give it away.
  return /Mac/.test(info.platform) && info.maxTouchPoints > 1;
}

export function isMacOS(desktop = isDesktopShell(), info: PlatformInfo = currentPlatform()): boolean {
  if (isMobileShell(desktop, info)) return false;
  return /Mac/i.test(info.platform) || /Mac OS X|Macintosh/.test(info.userAgent);
}
