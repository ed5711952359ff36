// Step mode on the page, checked on what the page draws: the line marked as
// the one about to run, the values and the pointers under the arrays read
// back from the drawing, Back and forward again to the same drawing, a stop
// with a report in Step mode, and a stepped run by keyboard alone. Run by
// in_browser.mjs in each browser, after the dialogues.

// What the page shows of a pause: the current line, each scalar's text,
// each pointer's place, and the boxes of each array.
function shown() {
  const data = document.getElementById('step-data');
  const current = [...document.querySelectorAll('#source li')].findIndex((item) => item.classList.contains('current'));
  const values = {}, pointers = {}, boxes = {}, is = {};
  for (const row of data.querySelectorAll('.variable')) {
    const name = row.dataset.variable;
    const value = row.querySelector(':scope > .value');
    if (value) values[name] = value.textContent;
    if (row.dataset.is) is[name] = row.dataset.is;
    const array = row.querySelector('.array');
    if (array) {
      boxes[name] = [...array.querySelectorAll('.box')].map((box) => ({
        value: box.querySelector('.value').textContent, changed: box.classList.contains('changed') }));
      for (const pointer of array.querySelectorAll('.pointer')) {
        (pointers[name] ??= {})[pointer.dataset.pointer] = Number(pointer.dataset.at);
      }
    }
  }
  return { line: current + 1, where: document.getElementById('step-where').textContent,
    frame: data.querySelector('.frame h3')?.firstChild?.textContent ?? '', values, pointers, boxes, is,
    live: document.getElementById('step-live').textContent, state: document.getElementById('status').dataset.state };
}

const stateOf = () => document.getElementById('status').dataset.state;

export async function stepScenarios(page, where, fail, { type }) {
  const check = (what, ok, detail) => (ok ? console.log(`ok   ${where}: ${what}`) : fail(`${where}: ${what}: ${detail}`));
  const settle = async (wanted) => {
    await page.waitFor((states) => states.includes(document.getElementById('status').dataset.state), wanted);
    return page.evaluate(stateOf);
  };
  const startStepping = async (program) => {
    await page.select('#program', program);
    await page.click('#run');
    await page.waitFor((name) => document.getElementById('source').dataset.program === name, program);
    await settle(['waiting', 'ended', 'failed', 'paused']);
    await next(() => page.click('#step'));
  };
  const mark = (line) => page.click(`#source li:nth-child(${line}) .line-number`);
  // What the page shows next once `act` is done: a pause, a read or the end.
  const next = async (act) => {
    const before = await page.evaluate(() => document.getElementById('stepping').dataset.shown);
    await act();
    await page.waitFor((count) => document.getElementById('stepping').dataset.shown !== count, before);
    return page.evaluate(stateOf);
  };
  const go = (button) => next(() => page.click(`#${button}`));
  const view = () => page.evaluate(shown);
  const keys = (text) => next(async () => {
    await page.click('#terminal');
    await type(page, text);
  });

  // bisect_lookup: the probes of the binary search, Back to the first and forward again.
  await startStepping('bisect_lookup');
  await mark(37);
  if ((await go('step-continue')) !== 'waiting') fail(`${where}: bisect_lookup does not wait at its read`);
  await keys('Kimura⏎');
  const probes = [];
  for (let i = 0; i < 3; ++i) {
    if (i > 0) await go('step-continue');
    probes.push(await view());
  }
  const drawn = probes.map(({ line, pointers }) => [line, pointers.names?.first, pointers.names?.middle, pointers.names?.last]);
  check('bisect_lookup probes 2, 4, 3 with first and last drawn under the book',
    JSON.stringify(drawn) === JSON.stringify([[37, 0, 2, 5], [37, 3, 4, 5], [37, 3, 3, 3]]), JSON.stringify(drawn));
  const book = probes[0].boxes.names?.map((box) => box.value).join(' ');
  check("the book's names drawn", book === '"Hall" "Harrison" "Hoyle" "Kimura" "Lopez" "Pike"', book);
  const terminalAtLast = await page.evaluate(() => consolePage.terminalText());
  await go('step-back');
  await go('step-back');
  const back = await view();
  check('Back twice returns to the first probe', back.pointers.names?.middle === 2 && back.line === 37,
    JSON.stringify(back.pointers));
  await go('step-continue');
  await go('step-continue');
  const again = await view();
  const same = JSON.stringify({ ...again, live: '' }) === JSON.stringify({ ...probes[2], live: '' });
  check('forward again reaches the same state', same && terminalAtLast === await page.evaluate(() => consolePage.terminalText()),
    `${JSON.stringify(again)} against ${JSON.stringify(probes[2])}`);
  await mark(37);
  await go('step-continue');
  const found = await page.evaluate(() => consolePage.terminalText());
  check('bisect_lookup ends in Step mode with the lines of Run', found.endsWith('The name Kimura is in the book\nThe number is 555-2377'), found);

  // scan_lookup: a name not in the book, the index over every entry.
  await startStepping('scan_lookup');
  await mark(37);
  await mark(49);
  await go('step-continue');
  await keys('Nobody⏎');
  const walk = [];
  for (let view_ = await view(); view_.line === 37; view_ = await view()) {
    walk.push(view_.pointers.boundedNames?.index);
    await go('step-continue');
  }
  const after = await view();
  check('scan_lookup walks index over the whole book', JSON.stringify(walk) === '[0,1,2,3,4,5]' && after.line === 49 &&
    after.pointers.boundedNames?.index === 6, `${JSON.stringify(walk)}, then ${JSON.stringify(after.pointers)}`);
  await mark(37);
  await mark(49);

  // weekly_sales: sales filled day by day, then into getTotal.
  await startStepping('weekly_sales');
  await mark(38);
  await go('step-continue');
  const days = [];
  for (let day = 0; day < 7; ++day) {
    const before = await view();
    if ((await go('step-step')) !== 'waiting') fail(`${where}: weekly_sales's read does not wait`);
    await keys(`${day + 1}.5⏎`);
    const now = await view();
    days.push([before.pointers.sales?.day, now.boxes.sales?.[day]?.value, now.boxes.sales?.[day]?.changed]);
    if (day === 0) {
      check('the step after the read is announced with the element that changed',
        now.live === 'Line 40. Changed: sales[0] = 1.5.', now.live);
    }
    if (day < 6) await go('step-continue');
  }
  check('weekly_sales fills sales day by day, day drawn over it',
    JSON.stringify(days) === JSON.stringify([0, 1, 2, 3, 4, 5, 6].map((day) => [day, `${day + 1}.5`, true])), JSON.stringify(days));
  await mark(38);
  await mark(22);
  await go('step-continue');
  await go('step-step');  // from the loop's start to its first test, i in scope
  const inside = await view();
  check('getTotal stepped into, values is sales with i over it', inside.frame === 'In getTotal' &&
    inside.is.values === 'sales' && inside.pointers.values?.i === 0, JSON.stringify(inside));
  await go('step-out');
  const out = await view();
  check('Step out returns to main', out.frame === 'In main' && out.line === 46, JSON.stringify(out));
  await mark(22);
  await go('step-continue');
  await keys('⏎');

  // array_update: into modifyElement, values[index] becomes 1949 in numbers.
  await startStepping('array_update');
  await mark(48);
  await go('step-continue');
  await go('step-step');
  await go('step-step');
  const inModify = await view();
  await go('step-step');
  const changed = await view();
  check('array_update steps into modifyElement and numbers[4] becomes 1949',
    inModify.frame === 'In modifyElement' && inModify.line === 20 && inModify.is.values === 'numbers' &&
    inModify.pointers.values?.index === 4 && changed.boxes.numbers?.[4]?.value === '1949' &&
    changed.boxes.numbers?.[4]?.changed === true, `${JSON.stringify(inModify)} then ${JSON.stringify(changed)}`);
  await mark(48);

  // The checks: a marked checkIO line is passed over until the checks are
  // steps of their own. Then Play to the end at the fast speed.
  await startStepping('array_highest');
  await mark(25);
  await go('step-continue');
  const hidden = await page.evaluate(() => document.getElementById('status').dataset.state);
  await go('step-back');
  await page.click('#step-checks');
  await go('step-continue');
  const atCheck = await view();
  check('a check is a step of its own only when the checks are shown', hidden === 'ended' && atCheck.line === 25,
    `${hidden}, then line ${atCheck.line}`);
  await page.click('#step-checks');
  await mark(25);
  await page.select('#step-speed', '120');
  await next(() => page.click('#step'));  // from the start
  const before = Number(await page.evaluate(() => document.getElementById('stepping').dataset.shown));
  await page.click('#step-play');
  await page.waitFor(() => document.getElementById('status').dataset.state === 'ended', undefined, 60000);
  const played = Number(await page.evaluate(() => document.getElementById('stepping').dataset.shown)) - before;
  const text = await page.evaluate(() => consolePage.terminalText());
  check('Play steps on its own to the end', played >= 20 && text === 'The highest value in the array is 12',
    `${played} pauses drawn, the terminal: ${JSON.stringify(text)}`);

  // Stop while paused: the controls are put away but Back, which returns
  // to the pause the run stopped at.
  await startStepping('array_highest');
  await go('step-step');
  const beforeStop = await view();
  await next(() => page.click('#stop'));
  const afterStop = await page.evaluate(() => ['step-step', 'step-continue', 'step-back']
    .map((id) => document.getElementById(id).disabled));
  await go('step-back');
  const resumed = await view();
  check('Stop in Step mode leaves Back, to the pause it stopped at', JSON.stringify(afterStop) === '[true,true,false]' &&
    resumed.line === beforeStop.line && resumed.state === 'paused', `${JSON.stringify(afterStop)}, ${JSON.stringify(resumed)}`);

  // A stop with a report marks the line Run marks.
  await page.select('#program', 'weekly_sales');
  await page.click('#run');
  await settle(['waiting']);
  await page.click('#terminal');
  await type(page, 'abc⏎');
  await settle(['ended']);
  const runMarked = await page.evaluate(() => [...document.querySelectorAll('#source li')].findIndex((li) => li.classList.contains('marked')) + 1);
  await next(() => page.click('#step'));
  await go('step-continue');
  await keys('abc⏎');
  const stepMarked = await page.evaluate(() => ({
    line: [...document.querySelectorAll('#source li')].findIndex((li) => li.classList.contains('marked')) + 1,
    note: document.getElementById('marked-note').textContent }));
  check('a report in Step mode marks its line as Run does', runMarked > 0 && stepMarked.line === runMarked &&
    stepMarked.note.includes(`line ${runMarked} `), `Run ${runMarked}, Step ${JSON.stringify(stepMarked)}`);
}

// From the page's first focus to a finished stepped run and back to the
// program chooser, by keys alone.
export async function keyboardPass(page, where, fail) {
  const focused = () => document.activeElement?.id || document.activeElement?.className;
  const press = async (key) => page.press(key);
  const first = await page.evaluate(focused);
  await press('Escape');  // out of the terminal, back to Step
  await press('Shift+Tab');
  const out = await page.evaluate(focused);
  await press('Enter');
  await page.waitFor(() => document.getElementById('status').dataset.state === 'paused');
  await press('s');
  await page.waitFor(() => document.getElementById('status').dataset.state === 'paused' &&
    document.getElementById('step-where').dataset.line !== '36');
  const line = await page.evaluate(() => document.getElementById('step-where').dataset.line);
  await press('c');
  await page.waitFor(() => document.getElementById('status').dataset.state === 'ended');
  await press('Shift+Tab');
  await press('Shift+Tab');
  const last = await page.evaluate(focused);
  if (out !== 'step' || line !== '17' || last !== 'program') {
    fail(`${where}: by keys, first focus ${first}, Escape and Shift-Tab to ${out}, s to line ${line}, back to ${last}`);
  } else {
    console.log(`ok   ${where}: a stepped run by keyboard alone, from ${first} to the program chooser`);
  }
}
