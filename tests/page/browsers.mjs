// The browsers the page's test drives, behind one small interface so that
// one table of cases runs in each: Debian's Chromium through playwright-core,
// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi (Playwright
// drives only a Firefox of its own build).
//
//   const browser = await launchBrowser('firefox', { npm });
//   const page = await browser.newPage();
//   await page.goto(url); await page.press('Control+D'); ...
//
// newPage(viewport, { dark: true }) opens a page as a system with a dark
// scheme shows it. Beyond driving the page: delay(path, ms) holds back the
// answers to requests whose path ends so; accessibleText() is the text of
// the page's accessibility tree, one node a line; addScript(text) runs a
// script in the page.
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
      // Each page in a context of its own: its own storage and an empty cache.
      newPage: async (viewport, { dark = false } = {}) => playwrightPage(await browser.newPage({
        ...(viewport ? { viewport } : {}), colorScheme: dark ? 'dark' : 'light' })),
      close: () => browser.close(),
    };
  }
  if (name === 'firefox') {
    const puppeteer = load('puppeteer-core');
    // The scheme is a preference of the whole browser: a dark one is started when asked for.
    const launch = (prefs) => puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi', executablePath: path,
      headless: true, extraPrefsFirefox: prefs });
    const browser = await launch({});
    let dark = null;
    return {
      newPage: async (viewport, { dark: inDark = false } = {}) => {
        if (inDark) dark ??= launch({ 'layout.css.prefers-color-scheme.content-override': 0 });
        const context = await (inDark ? await dark : browser).createBrowserContext();  // its own storage
        const page = await context.newPage();
        if (viewport) await page.setViewport(viewport);
        return puppeteerPage(page, context);
      },
      close: async () => {
        await browser.close();
        if (dark) await (await dark).close();
      },
    };
  }
  throw new Error(`no browser called ${name}: ${browserNames.join(' or ')}`);
}

const wait = (ms) => new Promise((wake) => setTimeout(wake, ms));

// Keys as Playwright names them: Enter, Backspace, Control+Z.
function playwrightPage(page) {
  return {
    delay: (path, ms) => page.route((url) => url.pathname.endsWith(path), async (route) => {
      await wait(ms);
      await route.continue().catch(() => {});
    }),
    accessibleText: () => page.locator('body').ariaSnapshot(),
    addScript: (content) => page.addScriptTag({ content }),
    goto: (url) => page.goto(url),
    evaluate: (code, argument) => page.evaluate(code, argument),
    waitFor: (code, argument, timeout = 30000) => page.waitForFunction(code, argument, { timeout }),
    click: (selector) => page.click(selector),
    select: (selector, value) => page.selectOption(selector, value),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
    screenshot: (selector) => page.locator(selector).screenshot(),
    onError: (handle) => page.on('pageerror', handle),
    close: () => page.context().close(),
  };
}

function puppeteerPage(page, context) {
  const delays = new Map();  // path -> ms
  return {
    async delay(path, ms) {
      if (delays.size === 0) {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          const { pathname } = new URL(request.url());
          const held = [...delays].find(([end]) => pathname.endsWith(end));
          // A page closed meanwhile has no request left to continue.
          wait(held ? held[1] : 0).then(() => request.continue()).catch(() => {});
        });
      }
      delays.set(path, ms);
    },
    addScript: (content) => page.addScriptTag({ content }),
    // Without CDP no browser's tree can be asked for: the page's elements that
    // ARIA leaves in it (not hidden, not aria-hidden), with their names.
    accessibleText: () => page.evaluate(() => {
      const lines = [];
      const walk = (node) => {
        if (node.nodeType === Node.TEXT_NODE) {
          if (node.textContent.trim() !== '') lines.push(node.textContent.trim());
          return;
        }
        if (node.nodeType !== Node.ELEMENT_NODE || node.getAttribute('aria-hidden') === 'true') return;
        const style = getComputedStyle(node);
        if (style.display === 'none' || style.visibility === 'hidden') return;
        const label = node.getAttribute('aria-label');
        if (label) lines.push(label);
        for (const child of node.childNodes) walk(child);
      };
      walk(document.body);
      return lines.join('\n');
    }),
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
    close: () => context.close(),
  };
}

// The page at `url`, running: from a plain static host the first visit
// loads it once more, through its service worker, isolated.
export async function openPage(page, url, host) {
  await page.goto(url);
  const deadline = Date.now() + 30000;
  for (;;) {
    const now = await page.evaluate(() => ({ state: document.getElementById('status').dataset.state,
      isolated: crossOriginIsolated, note: document.getElementById('unsupported').textContent })).catch(() => null);
    if (now && now.state !== 'loading' && now.state !== 'isolating') {
      if (now.state === 'unsupported' || !now.isolated) {
        throw new Error(`served by ${host}, the page cannot run: ${JSON.stringify(now)}`);
      }
      return;
    }
    if (Date.now() > deadline) throw new Error(`served by ${host}, the page does not start: ${JSON.stringify(now)}`);
    await new Promise((wake) => setTimeout(wake, 20));
  }
}
