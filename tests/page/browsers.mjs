// The browsers the page's test drives, behind one small interface so that
// one table of cases runs in each: Debian's Chromium through playwright-core,
// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi (Playwright
// drives only a Firefox of its own build).
//
//   const browser = await launchBrowser('firefox', { npm });
//   const page = await browser.newPage();
//   await page.goto(url); await page.press('Control+D'); ...
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const executables = { chromium: ['chromium', 'chromium-browser'], firefox: ['firefox-esr', 'firefox'] };
export const browserNames = Object.keys(executables);

function onPath(names, hint) {
  for (const folder of (process.env.PATH ?? '').split(':')) {
    for (const name of names) {
      if (existsSync(join(folder, name))) return join(folder, name);
    }
  }
  throw new Error(`no ${names.join(' or ')} on the PATH (Debian: apt-get install ${hint})`);
}

// `name` is chromium or firefox; `npm` the folder the lock file's packages
// are installed in; `executable` the browser's program when not the one on
// the PATH.
export async function launchBrowser(name, { npm, executable }) {
  const load = createRequire(join(resolve(npm), 'package.json'));
  const path = executable ?? onPath(executables[name], name === 'firefox' ? 'firefox-esr' : 'chromium');
  if (name === 'chromium') {
    const { chromium } = load('playwright-core');
    // Chromium's sandbox cannot start as root; elsewhere it stays.
    const browser = await chromium.launch({ executablePath: path, headless: true,
      args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });
    return {
      newPage: async (viewport) => playwrightPage(await browser.newPage(viewport ? { viewport } : {})),
      close: () => browser.close(),
    };
  }
  if (name === 'firefox') {
    const puppeteer = load('puppeteer-core');
    const browser = await puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi', executablePath: path,
      headless: true });
    return {
      newPage: async (viewport) => {
        const context = await browser.createBrowserContext();  // its own storage, as Chromium's pages have
        const page = await context.newPage();
        if (viewport) await page.setViewport(viewport);
        return puppeteerPage(page);
      },
      close: () => browser.close(),
    };
  }
  throw new Error(`no browser called ${name}: ${browserNames.join(' or ')}`);
}

// Keys as Playwright names them: Enter, Backspace, Control+Z.
function playwrightPage(page) {
  return {
    goto: (url) => page.goto(url),
    evaluate: (code, argument) => page.evaluate(code, argument),
    waitFor: (code, argument, timeout = 30000) => page.waitForFunction(code, argument, { timeout }),
    click: (selector) => page.click(selector),
    select: (selector, value) => page.selectOption(selector, value),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
    screenshot: (selector) => page.locator(selector).screenshot(),
    onError: (handle) => page.on('pageerror', handle),
  };
}

function puppeteerPage(page) {
  return {
    goto: (url) => page.goto(url),
    evaluate: (code, argument) => page.evaluate(code, argument),
    waitFor: (code, argument, timeout = 30000) => page.waitForFunction(code, { timeout }, argument),
    click: (selector) => page.click(selector),
    select: (selector, value) => page.select(selector, value),
    async press(key) {
      const modifiers = key.split('+');
      const last = modifiers.pop();
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(last.length === 1 ? last.toLowerCase() : last);
      for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
    },
    type: (text) => page.keyboard.type(text),
    screenshot: async (selector) => Buffer.from(await (await page.$(selector)).screenshot()),
    onError: (handle) => page.on('pageerror', handle),
  };
}
