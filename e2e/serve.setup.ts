import { spawn, type ChildProcess } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const START_LIMIT_MS = 20_000;

/** Starts caravell-serve on a fresh data folder and a random port for the whole run. */
export default async function globalSetup(): Promise<() => Promise<void>> {
  const binDir = path.resolve(process.env.CARAVELL_BIN_DIR ?? path.join(here, '..', 'build', 'bin'));
  const bin = path.join(binDir, 'caravell-serve');
  if (!fs.existsSync(bin)) throw new Error(`${bin} does not exist: build it first or set CARAVELL_BIN_DIR`);

  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'caravell-e2e-'));
  const token = randomBytes(24).toString('hex');
  const logPath = path.join(here, 'logs', 'caravell-serve.log');
  fs.mkdirSync(path.dirname(logPath), { recursive: true });
  const log = fs.createWriteStream(logPath);

  const args = ['--data-dir', dataDir, '--port', '0', '--token', token];
  // Serve's built-in UI folder is the CMake build's; CARAVELL_UI_DIR points it at another build.
  if (process.env.CARAVELL_UI_DIR) args.push('--ui-dir', path.resolve(process.env.CARAVELL_UI_DIR));
  const serve = spawn(bin, args, {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  serve.stderr!.pipe(log);

  let address: URL;
  try {
    address = await addressLine(serve, log);
  } catch (e) {
    await stop(serve);
    fs.rmSync(dataDir, { recursive: true, force: true });
    throw new Error(`caravell-serve did not start: ${(e as Error).message} (log: ${logPath})`);
  }
  if (address.searchParams.get('token') !== token || address.hostname !== '127.0.0.1') {
    await stop(serve);
    throw new Error(`caravell-serve announced an unexpected address: ${address.href}`);
  }

  process.env.CARAVELL_E2E_ORIGIN = address.origin;
  process.env.CARAVELL_E2E_TOKEN = token;

  return async () => {
    await stop(serve);
    log.end();
    fs.rmSync(dataDir, { recursive: true, force: true });
  };
}

/**
 * The address line `http://127.0.0.1:N/?token=T` tells where to go. It should be the first
 * stdout line; log lines before it are tolerated and, like everything after it, go to the log.
 */
function addressLine(serve: ChildProcess, log: fs.WriteStream): Promise<URL> {
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: serve.stdout! });
    let found = false;
    const timer = setTimeout(() => reject(new Error(`no address within ${START_LIMIT_MS / 1000} s`)), START_LIMIT_MS);
    lines.on('line', (line) => {
      log.write(`${line}\n`);
      if (found) return;
      const match = /^(http:\/\/127\.0\.0\.1:\d+\/\?token=\S+)$/.exec(line.trim());
      if (!match) return;
      found = true;
      clearTimeout(timer);
      resolve(new URL(match[1]!));
    });
    serve.once('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
    serve.once('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`exited early (code ${code}, signal ${signal})`));
    });
  });
}

function stop(serve: ChildProcess): Promise<void> {
  if (serve.exitCode !== null || serve.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const kill = setTimeout(() => serve.kill('SIGKILL'), 5_000);
    serve.once('exit', () => {
      clearTimeout(kill);
      resolve();
    });
    serve.kill('SIGTERM');
  });
}
