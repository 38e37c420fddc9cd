// The site in a real browser: headless Chromium driven by Playwright, the site opened from
// disk and over http. The expected texts come from the program itself: its screens as the
// headless run of the walk kept them in the tour pages, and the output of --search.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { AxeBuilder } from "@axe-core/playwright";
import { serve } from "./site_server.mjs";

const site = process.env.NORVALIX_SITE;
const shots = process.env.NORVALIX_SCREENSHOTS;
let browser;
let server;
let profile;

before(async () => {
  profile = mkdtempSync(path.join(os.tmpdir(), "norvalix-chromium-"));
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM,
    headless: true,
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
           "--disable-sync", "--no-first-run", "--disable-quic"],
  });
  server = await serve(site);
});

after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(profile, { recursive: true, force: true });
});

const bases = () => [
  ["from disk", pathToFileURL(site + path.sep).href],
  ["over http", server.url],
];

async function newPage(options = {}) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  return { context, page };
}

// The title row and the body lines of a block of a file page, as its text shows them.
async function blockLines(page, selector) {
  return page.locator(selector).evaluate((block) => {
    const title = block.querySelector(".title").textContent;
    const lines = [...block.querySelectorAll("pre.lines")].map((pre) => pre.textContent).join("");
    return { title, lines: lines.replace(/\n$/, "").split("\n") };
  });
}

// The rows of the screen a tour page shows, rules left out as the rows hold them.
async function tourRows(page) {
  return page.locator(".tour-screen").evaluate((screen) => {
    const rows = [];
    for (const part of screen.children) {
      if (part.classList.contains("rule")) rows.push(part.textContent);
      else rows.push(...part.textContent.replace(/\n$/, "").split("\n"));
    }
    return rows;
  });
}

// An entry's lines as the ID-number entry display showed them, page after page: each screen's
// rows 4 to 22 overlap the last screen's where its page scrolled in.
function mergeScreens(screens) {
  const lines = [];
  for (const rows of screens) {
    const body = rows.slice(3, 22);
    while (body.length > 0 && body[body.length - 1] === "") body.pop();
    let overlap = Math.min(lines.length, body.length);
    for (; overlap > 0; overlap--) {
      const tail = lines.slice(lines.length - overlap);
      if (tail.every((line, i) => line === body[i])) break;
    }
    lines.push(...body.slice(overlap));
  }
  return lines;
}

describe("the site in Chromium", () => {
  test("Insects and their kin > Taxonomic Index leads to entry 57.41.001 as the screen shows it", async () => {
    for (const [how, base] of bases()) {
      const { context, page } = await newPage();
      await page.goto(base + "index.html");
      await page.getByRole("link", { name: "1) Insects and their kin" }).click();
      await page.getByRole("link", { name: "2) Taxonomic Index" }).click();
      assert.match(await page.locator("h1").textContent(), /Taxonomic Index, screen 1 of/, how);

      // The tour's screens of the entry, as the program's headless run drew them.
      const entryScreens = [];
      let link = null;
      for (;;) {
        const rows = await tourRows(page);
        if (rows[0].startsWith("57.41.001")) entryScreens.push(rows);
        const ids = page.locator(".tour-screen a", { hasText: "57.41.001" });
        if (link === null && (await ids.count()) > 0) link = page.url();
        const next = page.locator("a[rel=next]");
        if (!(await next.getAttribute("href")).startsWith("tour-")) break;
        await next.click();
      }
      assert.ok(entryScreens.length > 0, `${how}: the tour shows entry 57.41.001`);
      assert.ok(link !== null, `${how}: a tour screen lists 57.41.001 as a link`);

      await page.goto(link);
      await page.locator(".tour-screen a", { hasText: "57.41.001" }).first().click();
      assert.match(page.url(), /qavlin\/ord57\/5741\.html#57\.41\.001$/, how);
      const entry = await blockLines(page, "section:target");
      assert.equal(entry.title, entryScreens[0][0], how);
      const shown = entry.lines.filter((line, i) => !(line === "" && i === entry.lines.length - 1));
      assert.deepEqual(shown, mergeScreens(entryScreens), how);
      await context.close();
    }
  });

  test("an index's ID number leads to its entry and a reference to its supplier", async () => {
    for (const [how, base] of bases()) {
      const { context, page } = await newPage();
      await page.goto(base + "qavlin/azsci/asci.html");
      await page.locator("pre.lines a", { hasText: "57.41.001" }).first().click();
      assert.match(page.url(), /5741\.html#57\.41\.001$/, how);
      assert.match(await page.locator(":target h2").textContent(), /^57\.41\.001 /, how);

      await page.goto(base + "qavlin/bctrade/bcorgs1.html#organism-20");
      const reference = page.locator("#organism-20 pre.lines a").first();
      const referenced = (await reference.textContent()).trim();
      const supplier = referenced.match(/^(\d+)\s+(.*?)\s{2,}/);
      assert.ok(supplier, `${how}: a reference line of entry 20: ${referenced}`);
      await reference.click();
      assert.match(page.url(), new RegExp(`bcsups1\\.html#supplier-${supplier[1]}$`), how);
      const name = supplier[2].split(",")[0].toUpperCase();
      assert.ok((await page.locator(":target h2").textContent()).startsWith(name), how);
      await context.close();
    }
  });

  test("words searched give exactly the lines of --search", async () => {
    // Two words in any case; lines of entries, sections and a reference list; a capital
    // with an accent.
    const queries = ["Black CUTWORM", "thistle weevil", "Canfield Salina", "SCHIFFERMÜLLER"];
    for (const [how, base] of bases()) {
      const { context, page } = await newPage();
      await page.goto(base + "search.html");
      for (const query of queries) {
        const expected = execFileSync(process.env.NORVALIX,
          ["--search", ...query.split(" "), "--data-dir", process.env.NORVALIX_DATA],
          { encoding: "utf8", env: { ...process.env, LC_ALL: "C.UTF-8" } });
        assert.notEqual(expected, "", query);
        await page.getByLabel("Words").fill(query);
        await page.getByRole("button", { name: "Search" }).click();
        const results = await page.locator("#results > li").evaluateAll((items) =>
          items.map((item) => item.textContent + "\n").join(""));
        assert.equal(results, expected, `${how}: ${query}`);
      }
      // Each line is a link to its anchor, which the page it names has.
      const first = page.locator("#results > li > a").first();
      const [, file, line] = (await first.textContent()).match(/^([^:]+):(\d+):/);
      await first.click();
      assert.ok(page.url().includes(file) && page.url().endsWith(`#line-${line}`), how);
      assert.equal(await page.locator(`[id="line-${line}"]`).count(), 1, how);
      await context.close();
    }
  });

  test("a tour plays its screens in order on the page's clock, and waits when paused", async () => {
    const { context, page } = await newPage();
    await context.clock.install();
    const base = server.url;
    await page.goto(base + "menu-environmental_impact_menu.html");
    const start = await page.getByRole("link", { name: /^2\) / }).getAttribute("href");
    await page.goto(base + start);
    const count = Number((await page.locator("h1").textContent()).match(/of (\d+)$/)[1]);
    const seen = [];
    for (let screen = 1; screen <= count; screen++) {
      seen.push(Number((await page.locator("h1").textContent()).match(/screen (\d+) of/)[1]));
      await context.clock.runFor(4000);
      assert.equal(seen.length, screen);  // not yet: the pause is five seconds
      const moved = page.waitForURL((url) => !url.href.endsWith(start.replace(/-1\.html$/, `-${screen}.html`)));
      await context.clock.runFor(1500);
      await moved;
    }
    assert.deepEqual(seen, Array.from({ length: count }, (_, i) => i + 1));
    assert.match(page.url(), /menu-environmental_impact_menu\.html$/);

    await page.goto(base + start);
    await page.getByRole("button", { name: "Pause the tour" }).click();
    await context.clock.runFor(20000);
    assert.ok(page.url().endsWith(start));
    await page.getByRole("button", { name: "Play the tour" }).click();
    await context.clock.runFor(5500);
    await page.waitForURL((url) => url.href.endsWith(start.replace(/-1\.html$/, "-2.html")));
    await context.close();

    // Asked for reduced motion, the tour waits for the reader.
    const reduced = await newPage({ reducedMotion: "reduce" });
    await reduced.context.clock.install();
    await reduced.page.goto(base + start);
    await reduced.context.clock.runFor(20000);
    assert.ok(reduced.page.url().endsWith(start));
    await reduced.context.close();
  });

  test("menus, files and tours work with JavaScript off", async () => {
    const { context, page } = await newPage({ javaScriptEnabled: false });
    await page.goto(pathToFileURL(path.join(site, "index.html")).href);
    await page.getByRole("link", { name: /^6\) Notes/ }).click();
    await page.getByRole("link", { name: "2) Introduction" }).click();
    assert.match(page.url(), /qavlin\/notes\/intro\.html$/);
    assert.ok((await page.locator("pre.lines").first().textContent()).length > 100);
    await page.goto(pathToFileURL(path.join(site, "menu-insects_menu.html")).href);
    await page.getByRole("link", { name: "2) Taxonomic Index" }).click();
    await page.getByRole("link", { name: "Next: the screen after" }).click();
    assert.match(page.url(), /tour-insects_menu-2-2\.html$/);
    await context.close();
  });

  // A page of every kind.
  const kinds = [
    ["main menu", "index.html"],
    ["menu", "menu-biological_controls_menu.html"],
    ["tour", "tour-insects_menu-2-1.html"],
    ["entry file", "qavlin/notes/intro.html"],
    ["list", "qavlin/bctrade/bcsups.lst.html"],
    ["ID-number entries", "qavlin/ord57/5741.html"],
    ["numbered sections", "qavlin/eipl/eipl9.html"],
    ["commercial entries", "qavlin/bctrade/bcorgs1.html"],
    ["search", "search.html?words=black+cutworm"],
  ];

  test("axe-core finds no violation on a page of every kind", async () => {
    const { context, page } = await newPage();
    for (const [kind, name] of kinds) {
      await page.goto(server.url + name);
      const { violations } = await new AxeBuilder({ page }).analyze();
      assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.length} (${v.help})`), [], kind);
    }
    await context.close();
  });

  test("pages fit a phone's width without sideways scrolling, and are kept as screenshots", async () => {
    for (const width of [1280, 390]) {
      const { context, page } = await newPage({ viewport: { width, height: 900 } });
      for (const [kind, name] of kinds) {
        await page.goto(server.url + name);
        const wide = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.ok(wide <= width, `${kind} is ${wide} pixels wide at ${width}`);
      }
      for (const [shot, name] of [["index", "index.html"], ["entry", "qavlin/ord57/5741.html#57.41.001"],
                                  ["tour", "tour-insects_menu-2-1.html"], ["search", "search.html?words=black+cutworm"]]) {
        await page.goto(server.url + name);
        await page.screenshot({ path: path.join(shots, `${shot}-${width}.png`) });
      }
      await context.close();
    }
  });
});
