// The style sheet and the script of the HTML help site. The script keeps to
// plain ES5 so that the HTML Help viewer's older engine runs it too.
#include "compiler/HtmlSite.h"
#include "compiler/PageLayout.h"

namespace qm::compiler {

// The page style sheet is built from raw string pieces, with the QM_PAGE_* macros joined between
// them by literal concatenation, so each macro must expand to a string literal. The bar's side
// padding, max(1rem, (100% - 58rem) / 2), lines its contents up with main's 58rem sheet: a
// 70rem-wide window gives 6rem per side. Popup sources stay hidden under .popup, and the script
// shows a copy in .popup-panel, so these class names and ids must match the script. Printing hides
// the bar, the search box and the popups, and prints each external link's address after its text.
const char* const kHelpCss = R"css(/* Quillmark help pages */
:root {
  --ink: )css" QM_PAGE_INK R"css(;
  --muted: )css" QM_PAGE_MUTED R"css(;
  --accent: )css" QM_PAGE_ACCENT R"css(;
  --band: )css" QM_PAGE_BAND R"css(;
  --line: #d4dbe3;
  --link: )css" QM_PAGE_LINK R"css(;
  --paper: #ffffff;
  --desk: #f3f5f8;
  --mono: ui-monospace, "Cascadia Mono", "DejaVu Sans Mono", Consolas, "Courier New", monospace;
}
* { box-sizing: border-box; }
html { background: var(--desk); }
body {
  margin: 0; color: var(--ink); background: var(--desk);
  font: 15px/1.55 system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "DejaVu Sans", Arial, sans-serif;
}
a { color: var(--link); text-decoration: none; }
a:hover, a:focus { text-decoration: underline; }
a[data-popup] { border-bottom: 1px dotted var(--link); }
a[data-popup]:hover { text-decoration: none; border-bottom-style: solid; }
a.external::after { content: "\2197"; font-size: 75%; margin-left: .15em; color: var(--muted); }
a.quiet { color: inherit; }
.nolink { color: var(--muted); border-bottom: 1px dashed #aab3bd; cursor: help; }

/* the bar at the top of every page */
.bar {
  display: flex; flex-wrap: wrap; align-items: center; gap: .4rem 1.2rem;
  padding: .55rem max(1rem, calc((100% - 58rem) / 2));
  background: var(--accent); color: #fff;
}
.bar .site { color: #fff; font-weight: 600; font-size: 1.05rem; margin-right: auto; }
.bar .tools { display: flex; gap: .2rem; flex-wrap: wrap; }
.bar .tools a, .bar .tools .off { color: #dce8f5; padding: .2rem .55rem; border-radius: 4px; }
.bar .tools a:hover { background: rgba(255,255,255,.14); color: #fff; text-decoration: none; }
.bar .tools .off { color: #8fa9c6; }
.search input {
  width: 13rem; padding: .3rem .6rem; border: 1px solid #5a7ea8; border-radius: 4px;
  background: #f7faff; color: var(--ink); font: inherit; font-size: .9rem;
}

/* the page: a sheet with the topic's fixed region as a band on top */
main {
  max-width: 58rem; margin: 1.2rem auto 2rem; background: var(--paper);
  border: 1px solid var(--line); border-radius: 6px; box-shadow: 0 1px 3px rgba(31,35,40,.08);
}
.fixed {
  position: sticky; top: 0; z-index: 2; padding: .9rem 1.6rem .7rem;
  background: var(--band); border-bottom: 1px solid var(--line); border-radius: 6px 6px 0 0;
}
.fixed p { margin: .2rem 0; }
h1 { margin: 0; font-size: 1.45rem; line-height: 1.3; color: var(--accent); font-weight: 650; }
h1 img { vertical-align: -4px; margin-right: .45rem; }
.head-links { margin: .45rem 0 0; }
.head-links a { font-weight: 500; }
.tab { display: inline-block; width: 1.6em; }
.body { display: block; padding: .6rem 1.6rem 1.4rem; }
.body p { margin: .35rem 0 .6rem; }
h2 {
  margin: 1.3rem 0 .35rem; font-size: .8rem; font-weight: 650; letter-spacing: .06em;
  text-transform: uppercase; color: var(--muted);
}
.body > h2:first-child { margin-top: .6rem; }
code, p.code { font-family: var(--mono); font-size: .9em; }
p.code {
  padding: .45rem .75rem; background: )css" QM_PAGE_CODE_BACK R"css(; border: 1px solid #e3e8ee;
  border-left: 3px solid var(--accent); border-radius: 4px; white-space: pre-wrap;
}
img.left { float: left; margin: 0 .8rem .4rem 0; }
img.right { float: right; margin: 0 0 .4rem .8rem; }
footer { max-width: 58rem; margin: -1rem auto 2rem; padding: 0 1.6rem; color: var(--muted); font-size: .85rem; }

/* contents, index, search */
.contents ul { list-style: none; margin: 0; padding-left: 1.3rem; }
.contents > ul.toc { padding-left: 0; }
.contents li { margin: .12rem 0; }
.contents li.leaf { padding-left: 1rem; }
.contents summary { cursor: pointer; }
.contents summary::marker { color: var(--muted); }
.contents .toc > li { margin: .5rem 0; }
.contents .toc > li > details > summary { font-weight: 600; }
.book { font-weight: 600; }
ul.index { list-style: none; padding: 0; columns: 2 18rem; column-gap: 2rem; }
ul.index > li { break-inside: avoid; margin: .1rem 0; }
ul.index ul { list-style: none; padding-left: 1.1rem; margin: .1rem 0 .3rem; }
.keyword { font-weight: 600; }
.letters a { display: inline-block; min-width: 1.5em; text-align: center; }
.search-page input { width: min(28rem, 70%); padding: .35rem .6rem; font: inherit; border: 1px solid var(--line); border-radius: 4px; }
.search-page button { padding: .35rem .9rem; font: inherit; border: 1px solid var(--accent); background: var(--accent); color: #fff; border-radius: 4px; }
#search-results li { margin: .3rem 0; }
#search-results .where { color: var(--muted); font-size: .85em; margin-left: .5em; }

/* popups: shown on the page, over the text, next to their hotspot */
.popup { display: none; }
.popup-panel {
  position: absolute; z-index: 10; max-width: min(30rem, 92vw); max-height: 60vh; overflow: auto;
  padding: .7rem 1rem .6rem; background: #fffdf3; border: 1px solid #d8cfa4; border-radius: 6px;
  box-shadow: 0 6px 24px rgba(31,35,40,.22);
}
.popup-panel p { margin: .15rem 0; }
.popup-panel .head-links { margin: 0 0 .35rem; padding-bottom: .35rem; border-bottom: 1px solid #ebe3c2; font-size: .9em; }
.popup-panel .popup-title { font-weight: 650; color: var(--accent); margin-bottom: .3rem; padding-right: 1.5rem; }
.popup-close {
  position: absolute; top: .3rem; right: .4rem; border: 0; background: none; font-size: 1.2rem;
  line-height: 1; color: var(--muted); cursor: pointer;
}

@media print {
  html, body { background: #fff; }
  body { font-size: 10.5pt; }
  .bar, .search, .popup, .popup-panel, .head-links, noscript { display: none !important; }
  main { max-width: none; margin: 0; border: 0; box-shadow: none; }
  .fixed { position: static; background: none; border-bottom: 1.5pt solid #000; padding: 0 0 .3rem; }
  .body { padding: .4rem 0 0; }
  h1 { color: #000; }
  a, a[data-popup] { color: inherit; border: 0; }
  a.external::after { content: " <" attr(href) ">"; font-size: 80%; color: #444; }
  h2 { break-after: avoid; }
  p.code { break-inside: avoid; background: none; }
  ul.index { columns: 2; }
  footer { margin: 1rem 0 0; padding: 0; }
}
)css";

// At most one popup is open at a time, tracked in current. A plain left click walks up from its
// target: inside the open panel only the close button acts, a link whose data-popup names an
// element id opens a copy of that element's HTML, and any other click closes the popup. The
// panel's left edge stays 8px inside the window: a link at x=700 in an 800px window with a 300px
// panel gives min(700, 492) = 492. Search keeps only pages that match every term by prefix. Each
// posting packs page<<3 with field bits worth 12, 5 and 1, doubled for an exact word, so posting
// 21 is page 2 scoring 13, or 26 on an exact word.
const char* const kHelpJs = R"js(/* Quillmark help pages: popups in place, search, printing */
(function () {
  'use strict';
  var current = null;

  function closePopup() {
    if (!current) return;
    current.panel.parentNode.removeChild(current.panel);
    current.link.setAttribute('aria-expanded', 'false');
    current = null;
  }

  function openPopup(link) {
    var source = document.getElementById(link.getAttribute('data-popup'));
    if (!source) return false;
    closePopup();
    var panel = document.createElement('div');
    panel.id = 'qm-popup';
    panel.className = 'popup-panel';
    panel.setAttribute('role', 'dialog');
    panel.setAttribute('aria-label', source.getAttribute('aria-label') || '');
    panel.innerHTML = source.innerHTML;
    var close = document.createElement('button');
    close.type = 'button';
    close.className = 'popup-close';
    close.setAttribute('aria-label', 'Close');
    close.innerHTML = '&#215;';
    panel.insertBefore(close, panel.firstChild);
    document.body.appendChild(panel);
    var box = link.getBoundingClientRect();
    var scrollX = window.pageXOffset, scrollY = window.pageYOffset;
    var width = document.documentElement.clientWidth;
    var left = Math.min(box.left + scrollX, scrollX + width - panel.offsetWidth - 8);
    panel.style.left = Math.max(scrollX + 8, left) + 'px';
    panel.style.top = (box.bottom + scrollY + 4) + 'px';
    link.setAttribute('aria-expanded', 'true');
    current = { panel: panel, link: link };
    return true;
  }

  document.addEventListener('click', function (event) {
    if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
    for (var node = event.target; node && node.nodeType === 1; node = node.parentNode) {
      if (current && node === current.panel) {
        if (node.className === 'popup-close') closePopup();
        return;
      }
      if (node.className === 'popup-close') {
        closePopup();
        return;
      }
      if (node.tagName === 'A' && node.getAttribute('data-popup')) {
        if (openPopup(node)) event.preventDefault();
        return;
      }
    }
    closePopup();
  });

  document.addEventListener('keydown', function (event) {
    if (event.keyCode === 27) closePopup();
  });

  // Printing shows every branch of the contents.
  window.addEventListener('beforeprint', function () {
    var all = document.getElementsByTagName('details');
    for (var i = 0; i < all.length; i++) all[i].open = true;
  });

  // Help ids and keywords ignore the case of ASCII letters only.
  function fold(text) {
    return text.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); });
  }

  function search(query) {
    var data = window.QM_SEARCH;
    var terms = fold(query).split(/[^a-z0-9\u0080-\uffff]+/);
    var scores = null, t, key, i;
    for (t = 0; t < terms.length; t++) {
      if (!terms[t]) continue;
      var found = {};
      for (key in data.words) {
        if (!data.words.hasOwnProperty(key) || key.lastIndexOf(terms[t], 0) !== 0) continue;
        var weight = key === terms[t] ? 2 : 1, postings = data.words[key];
        for (i = 0; i < postings.length; i++) {
          var fields = postings[i] & 7, page = postings[i] >> 3;
          var score = weight * ((fields & 4 ? 12 : 0) + (fields & 2 ? 5 : 0) + (fields & 1 ? 1 : 0));
          if (!found[page] || found[page] < score) found[page] = score;
        }
      }
      if (scores === null) {
        scores = found;
      } else {
        for (key in scores) {
          if (scores.hasOwnProperty(key)) {
            if (found[key]) scores[key] += found[key];
            else delete scores[key];
          }
        }
      }
    }
    var results = [];
    for (key in scores) if (scores && scores.hasOwnProperty(key)) results.push({ page: +key, score: scores[key] });
    results.sort(function (a, b) {
      if (a.score !== b.score) return b.score - a.score;
      var x = data.pages[a.page][1], y = data.pages[b.page][1];
      return x < y ? -1 : x > y ? 1 : 0;
    });
    return results;
  }
  window.qmSearch = search;

  function text(node, value) {
    node.appendChild(document.createTextNode(value));
  }

  // An address's text as typed: a stray "%" (100%) is kept, not an error.
  function decoded(value) {
    try {
      return decodeURIComponent(value);
    } catch (e) {
      return value;
    }
  }

  function showSearch() {
    var list = document.getElementById('search-results');
    if (!list || !window.QM_SEARCH) return;
    var match = /[?&]q=([^&#]*)/.exec(window.location.search);
    var query = match ? decoded(match[1].replace(/\+/g, ' ')) : '';
    var input = document.getElementById('search-query');
    if (input) {
      input.value = query;
      input.focus();
    }
    if (!query.replace(/\s+/g, '')) return;
    var status = document.getElementById('search-status');
    var results = search(query);
    status.innerHTML = '';
    text(status, results.length === 0 ? 'No topic has all of these words: ' + query
      : results.length + (results.length === 1 ? ' topic' : ' topics') + ' found for ' + query);
    for (var i = 0; i < results.length && i < 300; i++) {
      var page = window.QM_SEARCH.pages[results[i].page];
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = page[0];
      text(link, page[1]);
      item.appendChild(link);
      list.appendChild(item);
    }
  }

  function start() {
    showSearch();
    // "#popup=ID" clicks the hotspot of a topic's popup when the page loads.
    var wanted = /^#popup=(.+)$/.exec(window.location.hash);
    if (wanted) {
      var links = document.getElementsByTagName('a');
      for (var i = 0; i < links.length; i++) {
        if (links[i].getAttribute('data-popup') === 'pop-' + decoded(wanted[1])) {
          links[i].click();
          break;
        }
      }
    }
    document.documentElement.setAttribute('data-ready', 'yes');
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
)js";

}  // namespace qm::compiler
