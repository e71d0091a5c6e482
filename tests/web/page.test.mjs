// The browser build played in headless Chromium: from the loading screen through the profile screens into
// level 1 and up to its countdown with a finger, the save surviving a reload, and the page's panels for what
// stops the game.
// Needs build/web/ (scripts/build-web.sh) and Chromium; scripts/test-web.sh does both.

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  command, hold, launch, openPage, outDir, pictureSpread, press, serve, settle, tap, until, waitRunning, walkTo,
  waitShown, webDir,
} from './support.mjs';

mkdirSync(outDir, { recursive: true });

describe('the game in a browser page', () => {
  let server;
  let browser;
  before(async () => {
    server = await serve();
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('plays into level 1 by touch, and the save survives a reload', { timeout: 240000 }, async () => {
    const page = await openPage(browser);
    await page.goto(server.url);
    assert.equal(await waitRunning(page), 'running', 'the game starts');
    assert.equal(await page.evaluate(() => window.haulroute.storage), 'ok');
    // A first visit: nothing saved yet.
    assert.equal((await command(page, 'prefs has level')).has, false);

    // The loading scene hands over to the menu, which opens with the three profile screens.
    await until(page, () => window.haulroute.console('scene').name === 'Main_Menu', null,
                { what: 'the menu' });
    await waitShown(page, '/ProfileCanvas/AgePanel');
    await press(page, '/ProfileCanvas/AgePanel/Save', '/ProfileCanvas/AvatarPanel');
    await press(page, '/ProfileCanvas/AvatarPanel/Avatar3', '/ProfileCanvas/AvatarPanel/Avatar3/Highlight');
    await press(page, '/ProfileCanvas/AvatarPanel/Save', '/ProfileCanvas/CountryPanel');
    await settle(page);
    await tap(page, '/ProfileCanvas/CountryPanel/Country2');
    await press(page, '/ProfileCanvas/CountryPanel/Save', '/ProfileCanvas', false);

    // Into level 1 the way a player gets there.
    await waitShown(page, '/Canvas/Intro/Start');
    await press(page, '/Canvas/Intro/Start', '/Canvas/MainMenu/Play');
    await press(page, '/Canvas/MainMenu/Play', '/Canvas/TruckSelection/Select');
    await press(page, '/Canvas/TruckSelection/Select', '/Canvas/ModeSelection/Mode1');
    await press(page, '/Canvas/ModeSelection/Mode1', '/Canvas/Mode1Levels/Level1');
    await press(page, '/Canvas/Mode1Levels/Level1', '/Canvas/Loading');
    await until(page, () => window.haulroute.console('scene').name === 'Game_Play', null,
                { what: 'level 1 loading', timeout: 90000 });

    // Level 1 is the one that started: the player is on foot beside the truck, the game's clock runs, and
    // two fingers at once walk and turn.
    await waitShown(page, '/Levels/Level_00');
    assert.equal((await command(page, 'get /Levels/Level_01')).activeInHierarchy, false);
    assert.equal((await command(page, 'drive 0 0 0')).kind, 'walker');
    await waitShown(page, '/TPS_Components/TPS_Canvas/Walk');
    const clock = (await command(page, 'time')).time;
    const before = (await command(page, 'get /TPS_Components/Character')).position;
    await settle(page);
    await hold(page, ['/TPS_Components/TPS_Canvas/Walk', '/TPS_Components/TPS_Canvas/Turn_Right'], 2000);
    const afterwards = (await command(page, 'get /TPS_Components/Character')).position;
    const walked = Math.hypot(afterwards[0] - before[0], afterwards[2] - before[2]);
    assert.ok(walked > 0.5, `the fingers on WALK and > walk the driver (${walked.toFixed(2)} m)`);
    assert.ok((await command(page, 'time')).time > clock + 1.5, "the level's clock runs");

    // Walked up to the excavator, the player climbs in and the level's countdown starts: it shows minutes
    // and seconds and goes down with the game's clock.
    const timer = '/Torq_Components/Torq_convas/Timer';
    await walkTo(page, '/Levels/Level_00/Excavator_Parked', timer);
    assert.equal((await command(page, 'drive 0 0 0')).kind, 'vehicle', 'the player drives the excavator');
    const countdown = async () => {
      const shown = await until(page, (path) => {
        const text = window.haulroute.console(`get ${path}`).text;
        return /^[0-9]+:[0-9][0-9]$/.test(text) && text;
      }, timer, { what: 'the countdown showing m:ss' });
      const [minutes, seconds] = shown.split(':').map(Number);
      return { left: minutes * 60 + seconds, time: (await command(page, 'time')).time };
    };
    // Drawn in software, a frame can take longer than the quarter second the game's clock takes from any one
    // frame: wait for three seconds of the game, not of the wall.
    const start = await countdown();
    await until(page, (t) => window.haulroute.console('time').time > t + 3, start.time,
                { what: "three seconds of the game's clock" });
    const later = await countdown();
    const gone = start.left - later.left;
    const played = later.time - start.time;
    assert.ok(Math.abs(gone - played) <= 1.5,
              `the countdown went from ${start.left} s to ${later.left} s in ${played.toFixed(2)} s of the game`);

    const picture = await page.screenshot({ type: 'png' });
    writeFileSync(join(outDir, 'level-1.png'), picture);
    assert.ok(await pictureSpread(page, picture) > 12, 'the picture of level 1 is not one flat colour');

    // The menus' choices are in the data folder and the folder is back in storage.
    assert.equal((await command(page, 'prefs get level')).value, 0);
    await until(page, () => !window.haulroute.syncPending(), null, { what: 'the save reaching storage' });

    await page.reload();
    assert.equal(await waitRunning(page), 'running', 'the game starts again');
    const level = await command(page, 'prefs get level');
    assert.equal(level.ok, true, `the save survived the reload: ${JSON.stringify(level)}`);
    assert.equal(level.value, 0);
    await page.close();
  });

  test('tells the player when the game cannot run or cannot save', { timeout: 180000 }, async (t) => {
    const panel = (page) => until(page, () => {
      const shown = !document.getElementById('panel').classList.contains('hidden');
      return shown && document.getElementById('panel').innerText;
    }, null, { what: 'a panel', timeout: 60000 });

    await t.test('a browser without WebGL 2', async () => {
      const page = await openPage(browser);
      await page.evaluateOnNewDocument(() => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
        };
      });
      await page.goto(server.url);
      assert.match(await panel(page), /cannot show the game[\s\S]*WebGL 2/);
      assert.equal(await page.evaluate(() => window.haulroute.status), 'failed');
      await page.close();
    });

    await t.test('the page opened from a file', async () => {
      const page = await openPage(browser);
      await page.goto(pathToFileURL(join(webDir, 'haulroute.html')).href);
      assert.match(await panel(page), /through a web server[\s\S]*\.\/play --web/);
      await page.close();
    });

    await t.test('a download cut off halfway', async () => {
      for (const cut of ['.data', '.wasm']) {
        const broken = await serve(webDir, { cut: [cut] });
        const page = await openPage(browser);
        await page.goto(broken.url);
        assert.match(await panel(page), /did not download completely/, `with the ${cut} file cut`);
        assert.equal(await page.evaluate(() => window.haulroute.status), 'failed');
        await page.close();
        await broken.close();
      }
    });

    await t.test('storage blocked: the game plays and says it cannot save', async () => {
      const page = await openPage(browser);
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
        });
      });
      await page.goto(server.url);
      assert.equal(await waitRunning(page), 'running');
      assert.equal(await page.evaluate(() => window.haulroute.storage), 'blocked');
      const notice = await page.evaluate(() => document.getElementById('notice').innerText);
      assert.match(notice, /cannot save/);
      await until(page, () => window.haulroute.console('scene').name === 'Main_Menu', null,
                  { what: 'the menu without storage' });
      await page.close();
    });
  });
});
