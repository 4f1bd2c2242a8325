import { invoke } from '../invoke';

export interface AppInfo {
  name: string;
  version: string;
  channel: string;
}

/** The maker's web pages; they open in the system browser. */
export interface AppLinks {
  forgotPassword: string;
  register: string;
  help: string;
}

export const appInfo = () => invoke<AppInfo>('app.info');
export const appLinks = () => invoke<AppLinks>('app.links');
/** Tells the host that the first page is on screen; the startup benchmark waits for it. */
export const appReady = () => invoke<null>('app.ready');
export const openUrl = (url: string) => invoke<null>('app.openUrl', { url });
