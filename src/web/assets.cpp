#include "web/assets.h"

namespace norvalix::web {

// Light grey on black in the screen's monospace; a row that is too long for a narrow window
// wraps rather than making it scroll sideways, and a rule is cut to the window's width.
std::string_view stylesheet() {
    return R"css(:root { color-scheme: dark; }
* { box-sizing: border-box; }
html { background: #000; color: #c8c8c8; }
body {
  margin: 0 auto; max-width: 84ch; padding: 0.5rem 0.75rem 2rem;
  font-family: "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", Menlo, Consolas, monospace;
  font-size: 1rem; line-height: 1.35;
}
a { color: #8cd0ff; }
a:visited { color: #d0b0ff; }
a:focus, button:focus, input:focus { outline: 2px solid #ffd75f; outline-offset: 2px; }
h1, h2, p { font-size: 1rem; margin: 0.4rem 0; }
h1 { color: #fff; }
h2 { color: #fff; font-weight: bold; }
.skip { position: absolute; left: -100vw; top: 0; background: #000; padding: 0.25rem; }
.skip:focus { left: 0.5rem; }
header.site ul, nav ul { list-style: none; margin: 0.25rem 0; padding: 0; display: flex; flex-wrap: wrap; gap: 0.25rem 1.5rem; }
header.site { border-bottom: 1px solid #555; margin-bottom: 0.5rem; }
footer.site { border-top: 1px solid #555; margin-top: 1.5rem; color: #a8a8a8; }
pre { margin: 0; font: inherit; white-space: pre-wrap; overflow-wrap: anywhere; }
.screen { margin: 0.75rem 0; max-width: 80ch; }
.title { margin: 0; }
.rule { overflow: hidden; white-space: nowrap; line-height: 1.1; color: #a8a8a8; }
.rule.double::before { content: "\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550\2550"; }
.rule.single::before { content: "\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500\2500"; }
.gap { height: 1.35em; }
.row { margin: 0; white-space: pre-wrap; }
.items { list-style: none; margin: 0; padding: 0; }
.items li { white-space: pre-wrap; }
.path { color: #a8a8a8; }
.ways p { margin-bottom: 0; }
.ways ul, .contents ul { display: block; }
.contents ul { padding-left: 0; }
.tour ul { margin: 0.5rem 0; }
button, input {
  font: inherit; color: #fff; background: #222; border: 1px solid #888; padding: 0.15rem 0.5rem;
}
.results { padding-left: 0; list-style: none; }
.results li { white-space: pre-wrap; overflow-wrap: anywhere; margin: 0.2rem 0; }
@media (max-width: 40rem) {
  body { font-size: 0.875rem; padding: 0.25rem 0.5rem 1.5rem; }
}
)css";
}

// A tour goes on to its next screen after its pause unless the reader paused it or asks for
// reduced motion; the search page looks up the words in the index loaded before it.
std::string_view script() {
    return R"js("use strict";
(function () {
  var body = document.body;
  var next = body.getAttribute("data-tour-next");
  if (next) {
    var seconds = Number(body.getAttribute("data-tour-pause")) || 5;
    var button = document.querySelector("button.pause");
    var reduced = window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches;
    var remembered = function () {
      try { return window.sessionStorage.getItem("norvalix-tour-paused"); } catch (e) { return null; }
    };
    var remember = function (value) {
      try { window.sessionStorage.setItem("norvalix-tour-paused", value ? "1" : "0"); } catch (e) { /* none */ }
    };
    var paused = remembered() === null ? reduced : remembered() === "1";
    var timer = null;
    var arm = function () {
      if (timer !== null) window.clearTimeout(timer);
      timer = null;
      if (!paused) timer = window.setTimeout(function () { window.location.href = next; }, seconds * 1000);
    };
    var label = function () {
      button.textContent = paused ? "Play the tour" : "Pause the tour";
      button.setAttribute("aria-pressed", paused ? "true" : "false");
    };
    if (button) {
      button.hidden = false;
      label();
      button.addEventListener("click", function () {
        paused = !paused;
        remember(paused);
        label();
        arm();
      });
    }
    arm();
  }

  var form = document.querySelector("form.search");
  var index = window.norvalixIndex;
  if (!form || !index) return;
  var capitals = { "\u00c7": "\u00e7", "\u00dc": "\u00fc", "\u00c9": "\u00e9", "\u00c4": "\u00e4",
                   "\u00c5": "\u00e5", "\u00c6": "\u00e6", "\u00d6": "\u00f6", "\u00d1": "\u00f1" };
  var fold = function (text) {
    var out = "";
    for (var i = 0; i < text.length; i++) {
      var c = text.charAt(i);
      if (c >= "A" && c <= "Z") out += c.toLowerCase();
      else out += capitals[c] || c;
    }
    return out;
  };
  var input = document.getElementById("words");
  var results = document.getElementById("results");
  var summary = document.getElementById("summary");
  var search = function (typed) {
    var words = typed.split(/\s+/).filter(function (w) { return w.length > 0; }).map(fold);
    results.textContent = "";
    if (words.length === 0) { summary.textContent = ""; return; }
    var matchable = words.every(function (w) {
      for (var i = 0; i < w.length; i++) if (index.unmatched.indexOf(w.charAt(i)) >= 0) return false;
      return true;
    });
    var found = 0;
    var list = document.createDocumentFragment();
    if (matchable) {
      index.lines.forEach(function (line) {
        var folded = fold(line[3]);
        for (var w = 0; w < words.length; w++) if (folded.indexOf(words[w]) < 0) return;
        var file = index.files[line[0]];
        var item = document.createElement("li");
        var link = document.createElement("a");
        link.href = file.pages[line[2]] + "#line-" + line[1];
        link.textContent = file.path + ":" + line[1] + ": " + line[3];
        item.appendChild(link);
        index.ways[line[4]].forEach(function (way) { item.appendChild(document.createTextNode("\n    " + way)); });
        list.appendChild(item);
        found++;
      });
    }
    results.appendChild(list);
    summary.textContent = found === 1 ? "1 line holds all the words." :
                          found + " lines hold all the words.";
  };
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    search(input.value);
    try { window.history.replaceState(null, "", "?words=" + encodeURIComponent(input.value)); } catch (e) { /* file: */ }
  });
  var asked = new URLSearchParams(window.location.search).get("words");
  if (asked) { input.value = asked; search(asked); }
})();
)js";
}

}  // namespace norvalix::web
