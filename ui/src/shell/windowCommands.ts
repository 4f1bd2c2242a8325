import { invoke } from '../core/invoke';

export interface WindowState {
  /** False in a browser under caravell-serve: there is no window of ours to steer. */
  desktop: boolean;
  maximized: boolean;
  minimized: boolean;
}

export const windowState = () => invoke<WindowState>('window.state');
export const minimizeWindow = () => invoke<null>('window.minimize');
export const toggleMaximizeWindow = () => invoke<null>('window.toggleMaximize');
export const closeWindow = () => invoke<null>('window.close');
export const startDraggingWindow = () => invoke<null>('window.startDragging');
