// The forms bench's peer: for each site a new browser context (Playwright's fresh browser)
// opens a form page, fills its five fields, submits it and reads the answer, against a local
// server with the same page as bench_browser. Two modes: "page" uses Playwright's page calls
// (fill, click), "evaluate" fills and submits with one script run in the page.
//   node forms_playwright.js page|evaluate SITES   ->  prints the seconds taken
const http = require("http");
const { chromium } = require("playwright-core");

const mode = process.argv[2];
const sites = Number(process.argv[3] || 20);
if (!["page", "evaluate"].includes(mode) || !(sites >= 1)) {
  console.error("usage: node forms_playwright.js page|evaluate SITES");
  process.exit(2);
}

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
  const start = process.hrtime.bigint();
  for (let i = 0; i < sites; ++i) {
    const context = await browser.newContext();
    const p = await context.newPage();
    await p.goto(`${base}/form`);
    if (mode === "page") {
      for (let k = 0; k < 5; ++k) await p.fill(`input[name=f${k}]`, `value ${i}-${k}`);
      await Promise.all([p.waitForNavigation(), p.click("input[type=submit]")]);
    } else {
      await Promise.all([
        p.waitForNavigation(),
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
    await context.close();
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  await browser.close();
  server.close();
  console.log(seconds.toFixed(6));
});
