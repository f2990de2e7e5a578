// The page in a real headless Chromium: the title screen in the grid and in
// the picture, keys that start play and move the player, a held key that
// stops at its release, a saved game that outlives a reload, and a world
// opened through the page's button.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { PNG } from 'pngjs';

import { launchChromium, readScreen, screenHas, serveSite, siteDir, waitForScreen } from './browser.mjs';

// The 16 colours of the text screen, 0xRRGGBB in attribute order.
const palette = [
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];
const fullBlock = 0xDB;
const playerGlyph = 2;
const playerColour = 0x1F;

let server;
let browser;

before(async () => {
  server = await serveSite();
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

// Runs body in a browser context of its own: fresh storage, closed after.
async function inContext(options, body) {
  const context = await browser.newContext(options);
  try {
    await body(context);
  } finally {
    await context.close();
  }
}

async function openPage(context, address = 'index.html') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.url + address);
  page.errors = errors;
  return page;
}

// The first start shows the about text over the title board; Escape closes
// it and the start world comes up.
async function reachTitle(page, world = 'DEMO') {
  await waitForScreen(page, 'the about text', screenHas('About YEB'));
  await page.keyboard.press('Escape');
  return waitForScreen(page, `the title screen of ${world}`,
    (screen) => screenHas('Pick a command:')(screen) && screenHas(world)(screen));
}

function playerCells(screen) {
  const cells = [];
  screen.characters.forEach((line, y) => {
    for (let x = 0; x < 60; ++x) {
      if (line.charCodeAt(x) === playerGlyph && screen.attributes[y][x] === playerColour) cells.push({ x, y });
    }
  });
  return cells;
}

// Starts play with P and walks one step east; returns where the player
// stands then.
async function playAndStepEast(page) {
  await page.keyboard.press('p');
  // While the game waits for the first step the player flashes.
  const paused = await waitForScreen(page, 'play to start and show the player',
    (screen) => screenHas('Pausing...')(screen) && playerCells(screen).length > 0);
  const before = playerCells(paused);
  await page.keyboard.press('ArrowRight');
  const moved = await waitForScreen(page, 'the player to step east', (screen) => {
    const now = playerCells(screen);
    return before.some((from) => now.some((to) => to.x === from.x + 1 && to.y === from.y));
  });
  const now = playerCells(moved);
  return now.find((to) => before.some((from) => to.x === from.x + 1 && to.y === from.y));
}

// From the title screen into the editor on a new board of that title;
// returns where on the page the middle of a screen cell is.
async function editNewBoard(page, title) {
  await page.keyboard.press('e');
  await waitForScreen(page, 'the new board\'s title', screenHas("Room's Title:"));
  await page.keyboard.type(title);
  await page.keyboard.press('Enter');
  await waitForScreen(page, 'the editor',
    (screen) => screenHas('YEB Editor')(screen) && !screenHas("Room's Title:")(screen));
  const box = await page.locator('#screen').boundingBox();
  return (x, y) => [box.x + (x + 0.5) * box.width / 80, box.y + (y + 0.5) * box.height / 25];
}

// Holds a key as a keyboard does: a key-down, then after a delay an
// auto-repeated key-down (event.repeat) 30 times a second, then the key-up.
async function holdKey(page, key, milliseconds) {
  const start = Date.now();
  await page.keyboard.down(key);
  await page.waitForTimeout(500);
  while (Date.now() - start < milliseconds) {
    await page.keyboard.down(key);
    await page.waitForTimeout(33);
  }
  await page.keyboard.up(key);
}

// The colour of the screenshot's pixel at the middle of a cell.
function pixelAtCell(png, box, x, y) {
  const px = Math.floor(box.x + (x + 0.5) * box.width / 80);
  const py = Math.floor(box.y + (y + 0.5) * box.height / 25);
  const at = (py * png.width + px) * 4;
  return (png.data[at] << 16) | (png.data[at + 1] << 8) | png.data[at + 2];
}

const hex = (colour) => '0x' + colour.toString(16).padStart(6, '0');

describe('the page', () => {
  test('shows the title screen in its grid and in its picture', () => inContext({ viewport: { width: 1024, height: 800 } }, async (context) => {
    const page = await openPage(context);
    const title = await reachTitle(page);
    // Cells whose whole 8 x 14 block is one colour: a full block shows its
    // foreground, a blank its background.
    const find = (wanted) => {
      for (let y = 0; y < 25; ++y) {
        for (let x = 0; x < 80; ++x) {
          const character = title.characters[y].charCodeAt(x);
          const attribute = title.attributes[y][x];
          if (wanted(character, attribute, x)) return { x, y, character, attribute };
        }
      }
      return null;
    };
    const block = find((character, attribute) => character === fullBlock && attribute < 0x80);
    const blank = find((character, attribute, x) => character === 0x20 && x >= 61);
    assert.ok(block, 'the title board has no full block');
    assert.ok(blank, 'the sidebar has no blank');
    const checks = [
      { ...block, colour: palette[block.attribute & 0x0F] },
      { ...blank, colour: palette[(blank.attribute >> 4) & 0x07] },
    ];
    const box = await page.locator('#screen').boundingBox();
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `the screen is ${box.width} x ${box.height}, not 4:3`);
    const png = PNG.sync.read(await page.screenshot());
    for (const check of checks) {
      assert.equal(hex(pixelAtCell(png, box, check.x, check.y)), hex(check.colour),
        `cell ${check.x},${check.y} (character ${check.character})`);
    }
    assert.deepEqual(page.errors, []);
  }));

  test('takes the keys the game uses from the browser', () => inContext({}, async (context) => {
    const page = await openPage(context);
    await reachTitle(page);
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener('keydown', (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
    });
    const keys = ['Tab', 'Space', 'ArrowDown', 'Backspace', 'F5', 'F1', 'Alt+p', 'Control+f', 'Shift+ArrowUp'];
    for (const key of keys) await page.keyboard.press(key);
    const modifiers = ['Alt', 'Control', 'Shift'];
    const seen = await page.evaluate(() => window.keysSeen);
    assert.equal(seen.filter(([key]) => !modifiers.includes(key)).length, keys.length);
    for (const [key, prevented] of seen) assert.ok(prevented, `the browser kept ${key}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  }));

  test('starts its sound at the first key, mutes it at the button, and prints to its folder', () => inContext({}, async (context) => {
    const page = await openPage(context);
    await waitForScreen(page, 'the about text', screenHas('About YEB'));
    assert.equal(await page.evaluate(() => window.yeb.soundState), 'not started');
    await page.keyboard.press('Alt+p');
    assert.notEqual(await page.evaluate(() => window.yeb.soundState), 'not started');
    await page.waitForFunction(() => window.yeb.files().includes('PRINTED.TXT'));
    const printed = Buffer.from(await page.evaluate(() => window.yeb.readFile('PRINTED.TXT'))).toString('latin1');
    assert.match(printed, /About YEB/);
    assert.ok(printed.endsWith('\f'), 'the print does not end with a form feed');
    await page.click('#sound');
    assert.equal(await page.evaluate(() => window.yeb.muted), true);
    assert.equal(await page.textContent('#sound'), 'Sound: off');
    await page.reload();
    assert.equal(await page.evaluate(() => window.yeb.muted), true);
  }));

  test('ends at Quit and offers to start again', () => inContext({}, async (context) => {
    const page = await openPage(context);
    await reachTitle(page);
    await page.keyboard.press('q');
    await waitForScreen(page, 'the question', screenHas('Quit YEB?'));
    await page.keyboard.press('y');
    await page.waitForFunction(() => window.yeb.state === 'ended');
    assert.equal(await page.evaluate(() => window.yeb.exitCode), 0);
    assert.ok(await page.isVisible('#ended'));
    await Promise.all([page.waitForEvent('load'), page.click('#again')]);
    await reachTitle(page);
  }));

  test('plays, saves a game with S, and restores it after a reload', () => inContext({ acceptDownloads: true }, async (context) => {
    const page = await openPage(context);
    await reachTitle(page);
    const saved = await playAndStepEast(page);
    // Shift with an arrow shoots; the shipped world gives no ammunition.
    await page.keyboard.press('Shift+ArrowLeft');
    await waitForScreen(page, 'the shot to be refused', screenHas("You don't have any ammo!"));
    await page.keyboard.press('s');
    await waitForScreen(page, 'the save prompt', screenHas('Save game:'));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.yeb.files().includes('SAVED.SAV'));
    assert.equal(await page.evaluate(() => window.yeb.storageSettled()), null);

    // The download button hands out the file as the folder holds it.
    await page.selectOption('#files', 'SAVED.SAV');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'SAVED.SAV');
    const downloaded = readFileSync(await download.path());
    assert.deepEqual(Array.from(downloaded), await page.evaluate(() => window.yeb.readFile('SAVED.SAV')));
    assert.deepEqual(Array.from(downloaded.subarray(0, 2)), [0xFF, 0xFF]);

    await page.reload();
    await reachTitle(page);
    await page.keyboard.press('r');
    await waitForScreen(page, 'the saved games', screenHas('Saved Games'));
    await waitForScreen(page, 'SAVED in the list', screenHas('SAVED'));
    await page.keyboard.press('Enter');
    await waitForScreen(page, 'the restored game with the player where it was saved',
      (screen) => screenHas('Pausing...')(screen) &&
        playerCells(screen).some((cell) => cell.x === saved.x && cell.y === saved.y));
    assert.deepEqual(page.errors, []);
  }));

  test('plays a world opened through its file button, also from the address', () => inContext({}, async (context) => {
    // The shipped world under another name, which its header carries too.
    const world = Buffer.from(readFileSync(join(siteDir, '../share/yeb/DEMO.YEB')));
    const name = 'OPENED';
    const nameAt = 4 + 25;  // the world name in the stored world state
    world[nameAt] = name.length;
    world.write(name, nameAt + 1, 'latin1');

    const page = await openPage(context);
    await reachTitle(page);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open')]);
    await chooser.setFiles({ name: `${name}.YEB`, mimeType: 'application/octet-stream', buffer: world });
    await page.waitForFunction(() => window.yeb.files().includes('OPENED.YEB'));
    assert.match(await page.textContent('#status'), /OPENED\.YEB is in the game's folder/);

    await page.keyboard.press('w');
    await waitForScreen(page, 'the world chooser', screenHas('YEB Worlds'));
    // The chooser's current line is the window's middle row.
    for (let step = 0; step < 10; ++step) {
      const screen = await readScreen(page);
      if (screen.characters[13].includes(name)) break;
      await page.keyboard.press('ArrowDown');
      await page.waitForTimeout(100);
    }
    assert.ok((await readScreen(page)).characters[13].includes(name), 'OPENED is not in the chooser');
    await page.keyboard.press('Enter');
    await waitForScreen(page, 'the opened world on the title screen',
      (screen) => screenHas('Pick a command:')(screen) && screenHas(name)(screen));
    await playAndStepEast(page);

    await page.goto(server.url + `index.html?world=${name}`);
    await reachTitle(page, name);
    await playAndStepEast(page);
    assert.deepEqual(page.errors, []);
  }));

  test('stops a held arrow\'s walk when it is released', (t) => inContext({}, async (context) => {
    const page = await openPage(context);
    await reachTitle(page);
    // A new board in the editor is empty within its border; F5 plays it with
    // the player at the cursor, here at its left edge.
    const at = await editNewBoard(page, 'Walk');
    await page.mouse.click(...at(2, 12));
    await page.keyboard.press('F5');
    const playing = await waitForScreen(page, 'the player at the cursor',
      (screen) => playerCells(screen).some((cell) => cell.x === 2 && cell.y === 12));
    assert.ok(screenHas('Pausing...')(playing));
    await page.evaluate(() => {
      window.repeatsSeen = 0;
      window.addEventListener('keydown', (event) => { if (event.repeat) window.repeatsSeen += 1; });
    });
    const column = async () => {
      const cells = playerCells(await readScreen(page)).filter((cell) => cell.y === 12);
      assert.equal(cells.length, 1, 'the player is not on its row');
      return cells[0].x;
    };

    await holdKey(page, 'ArrowRight', 1500);
    const atRelease = await column();
    await page.waitForTimeout(1500);
    const afterwards = await column();
    t.diagnostic(`cells walked: ${atRelease - 2} while held, ${afterwards - atRelease} after the release`);
    assert.ok(await page.evaluate(() => window.repeatsSeen) >= 20, 'the page saw too few auto-repeats');
    assert.ok(atRelease - 2 >= 8, `the player walked only ${atRelease - 2} cells while the key was held`);
    // A repeat read just before the release may still make its step.
    assert.ok(afterwards - atRelease <= 1, `the player walked ${afterwards - atRelease} cells after the release`);
    assert.deepEqual(page.errors, []);
  }));

  test('takes the mouse: the editor\'s cursor, drawing and picking up, a help window\'s wheel and links', () => inContext({}, async (context) => {
    const page = await openPage(context);
    await reachTitle(page);
    const at = await editNewBoard(page, 'Mouse');
    const glyph = (screen, x, y) => screen.characters[y].charCodeAt(x);

    // A click moves the cursor, and Space plots a yellow solid wall there.
    await page.mouse.click(...at(9, 4));
    await page.keyboard.press('Space');
    await waitForScreen(page, 'a wall where the mouse clicked', (screen) => glyph(screen, 9, 4) === fullBlock);
    // A drag draws along the cells it passes.
    await page.mouse.move(...at(20, 7));
    await page.mouse.down();
    await page.mouse.move(...at(26, 7), { steps: 12 });
    await page.mouse.up();
    await waitForScreen(page, 'a wall along the drag', (screen) => {
      for (let x = 20; x <= 26; ++x) if (glyph(screen, x, 7) !== fullBlock) return false;
      return glyph(screen, 27, 7) !== fullBlock;
    });
    // The right button picks up a cell of the board's normal border wall into
    // the copy slot, which then plots it.
    await page.mouse.click(...at(0, 10), { button: 'right' });
    for (let i = 0; i < 5; ++i) await page.keyboard.press('p');
    await page.mouse.click(...at(40, 10));
    await page.keyboard.press('Space');
    const normalWall = 0xB2;
    await waitForScreen(page, 'the copied wall plotted', (screen) => glyph(screen, 40, 10) === normalWall);

    // In the help, the wheel scrolls two notches (six lines) down, so that the
    // first link shows three rows below the middle; a click on it follows it
    // to its heading.
    await page.keyboard.press('h');
    await waitForScreen(page, 'the editor help', screenHas('World editor help'));
    await page.mouse.move(...at(30, 13));
    await page.mouse.wheel(0, 200);
    await waitForScreen(page, 'the first link', (screen) => screen.characters[16].includes('The board and the cursor'));
    await page.mouse.click(...at(20, 16));
    await waitForScreen(page, 'the linked part', (screen) => screen.characters[14].includes('The board and the cursor'));
    assert.deepEqual(page.errors, []);
  }));
});
