import { spawn, type ChildProcess } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const START_LIMIT_MS = 20_000;

/** The one account the stand-in account server knows (handed to the tests by the fixture). */
const E2E_USER = { name: 'e2e-anna', password: 'e2e-geheim-123' };

/**
 * Starts caravell-devstack (the stand-in servers, with one account) and caravell-serve,
 * pointed at it, on a fresh data folder and random ports for the whole run.
 */
export default async function globalSetup(): Promise<() => Promise<void>> {
  const binDir = path.resolve(process.env.CARAVELL_BIN_DIR ?? path.join(here, '..', 'build', 'bin'));
  const bin = path.join(binDir, 'caravell-serve');
  const devstackBin = path.join(binDir, 'caravell-devstack');
  for (const file of [bin, devstackBin]) {
    if (!fs.existsSync(file)) throw new Error(`${file} does not exist: build it first or set CARAVELL_BIN_DIR`);
  }
  fs.mkdirSync(path.join(here, 'logs'), { recursive: true });

  const devstackLogPath = path.join(here, 'logs', 'caravell-devstack.log');
  const devstackLog = fs.createWriteStream(devstackLogPath);
  const devstack = spawn(devstackBin, ['--port', '0', '--user', `${E2E_USER.name}:${E2E_USER.password}`], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  devstack.stderr!.pipe(devstackLog);
  let servers: URL;
  try {
    servers = await announcedAddress(devstack, devstackLog, /^(http:\/\/127\.0\.0\.1:\d+)$/);
  } catch (e) {
    await stop(devstack);
    throw new Error(`caravell-devstack did not start: ${(e as Error).message} (log: ${devstackLogPath})`);
  }

  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'caravell-e2e-'));
  // Serve has no window for a file picker: under this test switch "picking files" takes every
  // file in this folder (empty: a cancel). Tests put files there and empty it again.
  const pickDir = fs.mkdtempSync(path.join(os.tmpdir(), 'caravell-e2e-pick-'));
  // Where serve's stand-in save dialog puts files (full backups): outside the data folder, like a user's pick.
  const saveDir = fs.mkdtempSync(path.join(os.tmpdir(), 'caravell-e2e-saves-'));
  const token = randomBytes(24).toString('hex');
  const logPath = path.join(here, 'logs', 'caravell-serve.log');
  const log = fs.createWriteStream(logPath);

  const args = ['--data-dir', dataDir, '--port', '0', '--token', token, '--servers', servers.origin, '--test-pick-dir', pickDir, '--test-save-dir', saveDir];
  // Serve's built-in UI folder is the CMake build's; CARAVELL_UI_DIR points it at another build.
  if (process.env.CARAVELL_UI_DIR) args.push('--ui-dir', path.resolve(process.env.CARAVELL_UI_DIR));
  const serve = spawn(bin, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  serve.stderr!.pipe(log);

  let address: URL;
  try {
    address = await announcedAddress(serve, log, /^(http:\/\/127\.0\.0\.1:\d+\/\?token=\S+)$/);
  } catch (e) {
    await Promise.all([stop(serve), stop(devstack)]);
    fs.rmSync(dataDir, { recursive: true, force: true });
    fs.rmSync(pickDir, { recursive: true, force: true });
    fs.rmSync(saveDir, { recursive: true, force: true });
    throw new Error(`caravell-serve did not start: ${(e as Error).message} (log: ${logPath})`);
  }
  if (address.searchParams.get('token') !== token || address.hostname !== '127.0.0.1') {
    await Promise.all([stop(serve), stop(devstack)]);
    throw new Error(`caravell-serve announced an unexpected address: ${address.href}`);
  }

  process.env.CARAVELL_E2E_ORIGIN = address.origin;
  process.env.CARAVELL_E2E_TOKEN = token;
  process.env.CARAVELL_E2E_SERVERS = servers.origin;
  process.env.CARAVELL_E2E_DATA_DIR = dataDir;
  process.env.CARAVELL_E2E_PICK_DIR = pickDir;
  process.env.CARAVELL_E2E_SAVE_DIR = saveDir;
  process.env.CARAVELL_E2E_USER = E2E_USER.name;
  process.env.CARAVELL_E2E_PASSWORD = E2E_USER.password;

  return async () => {
    await Promise.all([stop(serve), stop(devstack)]);
    log.end();
    devstackLog.end();
    fs.rmSync(dataDir, { recursive: true, force: true });
    fs.rmSync(pickDir, { recursive: true, force: true });
    fs.rmSync(saveDir, { recursive: true, force: true });
  };
}

/**
 * The address line (serve: `http://127.0.0.1:N/?token=T`, devstack: `http://127.0.0.1:N`) tells
 * where to go. It should be the first stdout line; log lines before it are tolerated and, like
 * everything after it, go to the log.
 */
function announcedAddress(child: ChildProcess, log: fs.WriteStream, pattern: RegExp): Promise<URL> {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout! });
    let found = false;
    const timer = setTimeout(() => reject(new Error(`no address within ${START_LIMIT_MS / 1000} s`)), START_LIMIT_MS);
    lines.on('line', (line) => {
      log.write(`${line}\n`);
      if (found) return;
      const match = pattern.exec(line.trim());
      if (!match) return;
      found = true;
      clearTimeout(timer);
      resolve(new URL(match[1]!));
    });
    child.once('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`exited early (code ${code}, signal ${signal})`));
    });
  });
}

function stop(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const kill = setTimeout(() => child.kill('SIGKILL'), 5_000);
    child.once('exit', () => {
      clearTimeout(kill);
      resolve();
    });
    child.kill('SIGTERM');
  });
}
