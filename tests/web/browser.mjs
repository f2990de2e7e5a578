// What the page's tests and measurements stand on: the built page served on
// 127.0.0.1 by Python's http.server, and Chromium driven by playwright-core.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

export const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = process.env.YEB_SITE_DIR || join(sourceDir, 'build/web/site');

// The browser: YEB_CHROMIUM, or the first of the usual names on the PATH.
export function findChromium() {
  if (process.env.YEB_CHROMIUM) return process.env.YEB_CHROMIUM;
  const names = ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable'];
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const path = join(folder, name);
      if (existsSync(path)) return path;
    }
  }
  return null;
}

// Serves the site on a free port of 127.0.0.1; resolves to { url, stop }.
export function serveSite() {
  for (const file of ['index.html', 'page.js', 'yeb.js', 'yeb.wasm', 'yeb.data']) {
    if (!existsSync(join(siteDir, file))) {
      throw new Error(`${join(siteDir, file)} is missing: build the page first (bash tools/web.sh --no-serve)`);
    }
  }
  const python = spawnSync('python3', ['--version']).status === 0 ? 'python3' : 'python';
  const server = spawn(python, ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', siteDir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolvePromise, reject) => {
    let output = '';
    const timer = setTimeout(() => {
      server.kill();
      reject(new Error(`http.server did not start: ${output}`));
    }, 10000);
    const listen = (chunk) => {
      output += chunk;
      const match = /port (\d+)/.exec(output);
      if (!match) return;
      clearTimeout(timer);
      resolvePromise({
        url: `http://127.0.0.1:${match[1]}/`,
        stop: () => server.kill(),
      });
    };
    server.stdout.on('data', listen);
    server.stderr.on('data', listen);
    server.on('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`http.server ended (${code}): ${output}`));
    });
  });
}

// Starts Chromium headless, or throws saying why it cannot run here.
export async function launchChromium() {
  const executablePath = findChromium();
  if (!executablePath) {
    throw new Error('Chromium cannot run: none found (install Debian\'s chromium, or set YEB_CHROMIUM to a Chromium or Chrome)');
  }
  try {
    // playwright-core starts it without the sandbox itself; these keep it
    // from reaching for the network on its own.
    return await chromium.launch({
      executablePath,
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
    });
  } catch (error) {
    throw new Error(`Chromium cannot run (${executablePath}): ${error.message}`);
  }
}

// The screen as the program holds it (see window.yeb in page.js).
export function readScreen(page) {
  return page.evaluate(() => window.yeb.screen());
}

// Waits until test(screen) holds; throws with the last screen otherwise.
export async function waitForScreen(page, what, test, timeout = 15000) {
  const deadline = Date.now() + timeout;
  let screen = null;
  while (Date.now() < deadline) {
    screen = await page.evaluate(() => (window.yeb && window.yeb.state === 'running' ? window.yeb.screen() : null));
    if (screen && test(screen)) return screen;
    await page.waitForTimeout(50);
  }
  const shown = screen ? screen.characters.join('\n') : '(the program is not running)';
  throw new Error(`timed out waiting for ${what}; the screen:\n${shown}`);
}

export function screenHas(text) {
  return (screen) => screen.characters.some((line) => line.includes(text));
}
