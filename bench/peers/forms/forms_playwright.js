// The forms bench's peer: for each site a page opens a form, fills its five fields, submits it
// and reads the answer, against a local server with the same page as bench_browser. "page"
// uses Playwright's page calls (fill, click), "evaluate" fills and submits with one script run
// in the page; both make a new browser context (Playwright's fresh browser) for each site. The
// "reuse-" modes do the same in one page kept for every site, as a script that drives many
// sites as fast as Playwright can does.
//   node forms_playwright.js [reuse-]page|[reuse-]evaluate SITES  ->  prints the seconds taken
const http = require("http");
const { chromium } = require("playwright-core");

const modes = ["page", "evaluate", "reuse-page", "reuse-evaluate"];
const mode = process.argv[2];
const sites = Number(process.argv[3] || 20);
if (!modes.includes(mode) || !(sites >= 1)) {
  console.error("usage: node forms_playwright.js [reuse-]page|[reuse-]evaluate SITES");
  process.exit(2);
}
const reuse = mode.startsWith("reuse-");
const calls = reuse ? mode.slice("reuse-".length) : mode;

let page = '<html><head><title>Bench</title></head><body><form action="/submit" method="post">';
for (let k = 0; k < 5; ++k) page += `<input type="text" name="f${k}">`;
page += '<input type="submit" name="go" value="Send"></form></body></html>';

const server = http.createServer((req, res) => {
  if (req.method === "POST") {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", () => {
      const items = [...new URLSearchParams(body)].map(([k, v]) => `<li>${k}=${v}</li>`);
      res.writeHead(200, { "Content-Type": "text/html" });
      res.end(`<html><body><ul>${items.join("")}</ul></body></html>`);
    });
    return;
  }
  res.writeHead(200, { "Content-Type": "text/html" });
  res.end(page);
});

server.listen(0, "127.0.0.1", async () => {
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox"],
  });
  // The kept page is made before the clock starts, as the other side's browser is.
  const kept = reuse ? await (await browser.newContext()).newPage() : null;
  const start = process.hrtime.bigint();
  for (let i = 0; i < sites; ++i) {
    const context = reuse ? null : await browser.newContext();
    const p = reuse ? kept : await context.newPage();
    // Each wait is the earliest Playwright offers that still has the page parsed.
    await p.goto(`${base}/form`, { waitUntil: "domcontentloaded" });
    const answered = p.waitForURL("**/submit", { waitUntil: "domcontentloaded" });
    if (calls === "page") {
      for (let k = 0; k < 5; ++k) await p.fill(`input[name=f${k}]`, `value ${i}-${k}`);
      await Promise.all([answered, p.click("input[type=submit]")]);
    } else {
      await Promise.all([
        answered,
        p.evaluate((i) => {
          const f = document.forms[0];
          for (let k = 0; k < 5; ++k) f.elements[k].value = `value ${i}-${k}`;
          f.submit();
        }, i),
      ]);
    }
    const html = await p.content();
    if (!html.includes(`f4=value ${i}-4`)) {
      console.error("wrong answer: " + html.slice(0, 200));
      process.exit(1);
    }
    if (context) await context.close();
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  await browser.close();
  server.close();
  console.log(seconds.toFixed(6));
});
