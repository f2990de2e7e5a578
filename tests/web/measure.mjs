// Measures the page: what it downloads, how long it takes to show the title
// screen, and the processor time of the browser's processes while the tab
// idles on the title screen and while it plays. Not a test: run it by hand
// after building the page,
//
//   (cd tests/web && node measure.mjs [SECONDS])
//
// Processor time is read from /proc for the tab's renderer process, the GPU
// process (which composites the canvas) and all of Chromium's processes,
// over SECONDS (10 by default) of wall time; the renderer's main-thread
// busy time comes from the DevTools protocol (Performance.getMetrics).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchChromium, screenHas, serveSite, siteDir, waitForScreen } from './browser.mjs';

const seconds = Number(process.argv[2] || 10);
const clockTicks = 100;  // USER_HZ on Linux

function sizes() {
  const rows = readdirSync(siteDir).map((name) => {
    const bytes = readFileSync(join(siteDir, name));
    return { name, bytes: statSync(join(siteDir, name)).size, gzipped: gzipSync(bytes, { level: 9 }).length };
  });
  const total = (list) => list.reduce((sum, row) => sum + row.bytes, 0);
  const totalGzipped = (list) => list.reduce((sum, row) => sum + row.gzipped, 0);
  for (const row of rows) console.log(`  ${row.name.padEnd(12)} ${String(row.bytes).padStart(8)} B  (${row.gzipped} B gzipped)`);
  const program = rows.filter((row) => ['yeb.wasm', 'yeb.data'].includes(row.name));
  console.log(`  wasm + data: ${total(program)} B (${totalGzipped(program)} B gzipped); everything: ${total(rows)} B (${totalGzipped(rows)} B gzipped)`);
}

function processes() {
  const list = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0').join(' ');
      list.push({ pid: Number(entry), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), cmdline });
    } catch {
      // gone meanwhile
    }
  }
  return list;
}

// The browser's process tree, by kind: renderer, gpu, all.
function browserTicks(browserPid) {
  const all = processes();
  const inTree = new Set([browserPid]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const p of all) {
      if (!inTree.has(p.pid) && inTree.has(p.ppid)) {
        inTree.add(p.pid);
        grew = true;
      }
    }
  }
  const tree = all.filter((p) => inTree.has(p.pid));
  const sum = (list) => list.reduce((total, p) => total + p.ticks, 0);
  return {
    renderer: sum(tree.filter((p) => p.cmdline.includes('--type=renderer'))),
    gpu: sum(tree.filter((p) => p.cmdline.includes('--type=gpu-process'))),
    all: sum(tree),
  };
}

async function cpuOver(page, cdp, browserPid, what, act) {
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const startTicks = browserTicks(browserPid);
  const startTask = await metric();
  const start = Date.now();
  while (Date.now() - start < seconds * 1000) await act();
  const wall = (Date.now() - start) / 1000;
  const endTicks = browserTicks(browserPid);
  const task = (await metric()) - startTask;
  const share = (ticks) => `${((ticks / clockTicks / wall) * 100).toFixed(1)} %`;
  console.log(`  ${what} (${wall.toFixed(1)} s): renderer ${share(endTicks.renderer - startTicks.renderer)}, ` +
    `GPU process ${share(endTicks.gpu - startTicks.gpu)}, all of Chromium ${share(endTicks.all - startTicks.all)}; ` +
    `renderer main thread busy ${((task / wall) * 100).toFixed(1)} %`);
}

console.log('Download:');
sizes();

const server = await serveSite();
const browser = await launchChromium();
try {
  const viewport = { width: 1024, height: 800 };
  console.log('Load to title screen (the about text over the title board), fresh storage each time:');
  const times = [];
  for (let run = 0; run < 5; ++run) {
    const fresh = await browser.newContext({ viewport });
    const page = await fresh.newPage();
    await page.goto(server.url + 'index.html', { waitUntil: 'commit' });
    const shown = await page.evaluate(() => new Promise((resolve) => {
      const look = () => {
        const yeb = window.yeb;
        if (yeb && yeb.state === 'running' && yeb.screen().characters.some((line) => line.includes('About YEB'))) {
          resolve(performance.now());
        } else {
          requestAnimationFrame(look);
        }
      };
      look();
    }));
    times.push(shown);
    await fresh.close();
  }
  times.sort((a, b) => a - b);
  console.log(`  ${times.map((t) => t.toFixed(0)).join(', ')} ms; median ${times[2].toFixed(0)} ms`);

  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(server.url + 'index.html');
  await waitForScreen(page, 'the about text', screenHas('About YEB'));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  // playwright-core starts the browser as a child of this process.
  const browserPid = processes().find((p) => p.ppid === process.pid && p.cmdline.includes('--remote-debugging-pipe')).pid;
  console.log('Processor time:');
  // The first start's about text waits for a key over the still title board.
  // The browser first finishes compiling the program in the background.
  await page.waitForTimeout(5000);
  await cpuOver(page, cdp, browserPid, 'the about text open, nothing moving', () => page.waitForTimeout(500));
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'the title screen', screenHas('Pick a command:'));
  await cpuOver(page, cdp, browserPid, 'idle on the title screen, its creatures moving', () => page.waitForTimeout(500));
  await page.keyboard.press('p');
  await waitForScreen(page, 'play', screenHas('Pausing...'));
  let step = 0;
  await cpuOver(page, cdp, browserPid, 'playing, a step every 150 ms', async () => {
    await page.keyboard.press(['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp'][step++ % 4]);
    await page.waitForTimeout(150);
  });
  await page.screenshot({ path: process.env.YEB_SCREENSHOT || '/tmp/yeb-page.png' });
} finally {
  await browser.close();
  server.stop();
}
