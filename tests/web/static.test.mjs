// The site as files: every page valid HTML, and every page reachable from index.html with
// every link and anchor resolved.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile, readdir } from "node:fs/promises";
import path from "node:path";
import { HtmlValidate } from "html-validate";

const site = process.env.NORVALIX_SITE;

async function filesUnder(dir, prefix = "") {
  const found = [];
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const name = prefix + entry.name;
    if (entry.isDirectory()) found.push(...(await filesUnder(path.join(dir, entry.name), name + "/")));
    else found.push(name);
  }
  return found;
}

const files = await filesUnder(site);
const pages = files.filter((name) => name.endsWith(".html"));

test("html-validate finds no error on any page", async () => {
  const validator = new HtmlValidate({
    extends: ["html-validate:recommended"],
    // ID numbers are the anchors of their entries ("#57.41.008"): valid HTML, if not CSS names.
    rules: { "valid-id": ["error", { relaxed: true }] },
  });
  const problems = [];
  for (const name of pages) {
    const report = await validator.validateFile(path.join(site, name));
    for (const result of report.results) {
      for (const message of result.messages) {
        if (message.severity === 2) problems.push(`${name}:${message.line}: ${message.ruleId}: ${message.message}`);
      }
    }
  }
  assert.deepEqual(problems.slice(0, 20), []);
});

test("every page names its language and has one h1, a main landmark and a skip link to it", async () => {
  const wrong = [];
  for (const name of pages) {
    const text = await readFile(path.join(site, name), "utf8");
    const h1 = (text.match(/<h1[\s>]/g) ?? []).length;
    if (!/<html lang="en">/.test(text) || h1 !== 1 || !/<main id="main">/.test(text) ||
        !/<a class="skip" href="#main">/.test(text)) wrong.push(`${name}: ${h1} h1`);
  }
  assert.deepEqual(wrong, []);
});

test("every page is reachable from index.html and every link and anchor resolves", async () => {
  const ids = new Map();
  const links = new Map();
  for (const name of pages) {
    const text = await readFile(path.join(site, name), "utf8");
    ids.set(name, new Set([...text.matchAll(/\sid="([^"]*)"/g)].map((m) => m[1])));
    links.set(name, [...text.matchAll(/\s(?:href|src)="([^"]*)"/g)].map((m) => m[1]));
  }
  const reached = new Set(["index.html"]);
  const queue = ["index.html"];
  const broken = [];
  while (queue.length > 0) {
    const from = queue.shift();
    for (const link of links.get(from)) {
      assert.doesNotMatch(link, /^[a-z]+:/i, `${from} links outside the site: ${link}`);
      const [file, anchor] = link.split("#");
      const to = file === "" ? from : path.posix.normalize(path.posix.join(path.posix.dirname(from), file));
      if (!files.includes(to)) {
        broken.push(`${from} -> ${link}`);
        continue;
      }
      if (anchor !== undefined && !(ids.get(to)?.has(decodeURIComponent(anchor)))) broken.push(`${from} -> ${link}`);
      if (to.endsWith(".html") && !reached.has(to)) {
        reached.add(to);
        queue.push(to);
      }
    }
  }
  assert.deepEqual(broken.slice(0, 20), []);
  assert.deepEqual(pages.filter((name) => !reached.has(name)), []);
});
