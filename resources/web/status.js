// The station's status page: reads the JSON API and the pictures, never writes anything.
"use strict";

const kLivePeriodMs = 250;
const kStatusPeriodMs = 1000;
const kJournalPeriodMs = 2000;
const kSummaryPeriodMs = 3000;
const kSvg = "http://www.w3.org/2000/svg";

function $(id) { return document.getElementById(id); }

function setText(id, text) {
  const element = $(id);
  if (element.textContent !== String(text)) element.textContent = text;
}

function rate(passed, triggers) {
  return triggers > 0 ? (100 * passed / triggers).toFixed(1) + " %" : "–";
}

function clock(time) {
  return time ? time.substring(11, 23) : "";
}

function durationUs(us) {
  return us >= 10000 ? (us / 1000).toFixed(0) + " ms" : (us / 1000).toFixed(2) + " ms";
}

async function getJson(path) {
  const answer = await fetch(path, { cache: "no-store" });
  if (!answer.ok) throw new Error(path + ": " + answer.status);
  return answer.json();
}

// Runs step now and then every periodMs after it finished, so that a slow station never gets a
// pile of requests.
function every(periodMs, step) {
  const run = async () => {
    try {
      await step();
      setText("state", "updated " + new Date().toLocaleTimeString());
      $("state").classList.remove("lost");
    } catch (error) {
      setText("state", "station not answering");
      $("state").classList.add("lost");
    }
    setTimeout(run, periodMs);
  };
  run();
}

function showStatus(status) {
  setText("method", status.method || "none");
  setText("start-triggers", status.triggers);
  setText("start-passed", status.passed);
  setText("start-failed", status.failed);
  if (status.last) {
    setText("last-reply", status.last.reply);
    setText("last", "last trigger " + clock(status.last.time) + ", check " +
            durationUs(status.last.check_us) + ", frame " + status.last.frame_age_ms + " ms old");
  }
}

function cell(row, text, className) {
  const td = document.createElement("td");
  td.textContent = text;
  if (className) td.className = className;
  row.appendChild(td);
  return td;
}

function pictureLink(name) {
  const link = document.createElement("a");
  link.href = "/failures/" + encodeURIComponent(name);
  link.textContent = "picture";
  return link;
}

function showJournal(rows) {
  const body = document.createElement("tbody");
  body.id = "rows";
  for (const entry of rows) {
    const row = document.createElement("tr");
    row.className = entry.reply.startsWith("1") ? "pass" : "fail";
    cell(row, clock(entry.time));
    cell(row, entry.channel);
    cell(row, entry.method || "–");
    cell(row, entry.request, "request").title = entry.request;
    cell(row, entry.reply, "reply");
    cell(row, durationUs(entry.check_us));
    cell(row, entry.frame_age_ms + " ms");
    const picture = cell(row, "");
    if (entry.picture) picture.appendChild(pictureLink(entry.picture));
    body.appendChild(row);
  }
  $("rows").replaceWith(body);
}

function showFailures(failures) {
  const box = $("failures");
  const names = failures.map((f) => f.picture).join("|");
  if (box.dataset.names === names) return;
  box.dataset.names = names;
  box.replaceChildren();
  if (failures.length === 0) {
    box.textContent = "none";
    return;
  }
  for (const failure of failures) {
    const figure = document.createElement("figure");
    const address = "/failures/" + encodeURIComponent(failure.picture);
    const link = document.createElement("a");
    link.href = address;
    const image = document.createElement("img");
    image.src = address;
    image.alt = failure.picture;
    link.appendChild(image);
    const caption = document.createElement("figcaption");
    caption.textContent = failure.time.replace("T", " ") + " · " + failure.method + " · " +
                          failure.channel + " " + failure.request;
    figure.append(link, caption);
    box.appendChild(figure);
  }
}

function svg(name, attributes, text) {
  const element = document.createElementNS(kSvg, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  if (text !== undefined) element.textContent = text;
  return element;
}

// Mean check time per minute as bars, pass rate as a line, over the last 60 minutes.
function showChart(minutes) {
  const chart = $("chart");
  const width = 360, height = 120, left = 34, right = 30, bottom = 14, top = 6;
  const plotWidth = width - left - right, plotHeight = height - bottom - top;
  const now = Date.now();
  const slot = plotWidth / 60;
  const maxUs = Math.max(1, ...minutes.map((m) => m.check_us));
  const parts = [
    svg("line", { x1: left, y1: top + plotHeight, x2: left + plotWidth, y2: top + plotHeight,
                  class: "axis" }),
    svg("text", { x: 2, y: top + 8 }, durationUs(maxUs)),
    svg("text", { x: 2, y: top + plotHeight }, "0"),
    svg("text", { x: left + plotWidth + 3, y: top + 8, class: "rate-label" }, "100 %"),
    svg("text", { x: left + plotWidth + 3, y: top + plotHeight, class: "rate-label" }, "0 %"),
    svg("text", { x: left, y: height - 2 }, "-60 min"),
    svg("text", { x: left + plotWidth - 16, y: height - 2 }, "now"),
  ];
  const points = [];
  for (const minute of minutes) {
    const ago = (now - new Date(minute.minute).getTime()) / 60000;
    if (ago < 0 || ago > 60) continue;
    const x = left + (60 - ago) * slot - slot;
    const barHeight = plotHeight * minute.check_us / maxUs;
    parts.push(svg("rect", { x: x, y: top + plotHeight - barHeight, width: Math.max(1, slot - 1),
                             height: barHeight, class: "time" }));
    const passRate = minute.triggers > 0 ? minute.passed / minute.triggers : 0;
    const y = top + plotHeight * (1 - passRate);
    points.push((x + slot / 2).toFixed(1) + "," + y.toFixed(1));
    parts.push(svg("circle", { cx: x + slot / 2, cy: y, r: 1.8, class: "dot" }));
  }
  if (points.length > 0) parts.push(svg("polyline", { points: points.join(" "), class: "rate" }));
  chart.replaceChildren(...parts);
}

function showSummary(summary) {
  setText("today-triggers", summary.today.triggers);
  setText("today-passed", summary.today.passed);
  setText("today-failed", summary.today.failed);
  setText("today-rate", rate(summary.today.passed, summary.today.triggers));
  showChart(summary.last_hour);
  showFailures(summary.failures);
}

// The live picture: the next one is asked for only once the last has arrived.
function startLive() {
  const image = $("live");
  let next = 0;
  const ask = () => { image.src = "/live.jpg?n=" + (next++); };
  image.addEventListener("load", () => {
    image.dataset.frames = String(Number(image.dataset.frames) + 1);
    image.dataset.size = image.naturalWidth + "x" + image.naturalHeight;
    setText("live-note", "");
    setTimeout(ask, kLivePeriodMs);
  });
  image.addEventListener("error", () => {
    setText("live-note", "no live picture");
    setTimeout(ask, 1000);
  });
  ask();
}

every(kStatusPeriodMs, async () => showStatus(await getJson("/api/status")));
every(kJournalPeriodMs, async () => showJournal(await getJson("/api/journal?limit=20")));
every(kSummaryPeriodMs, async () => showSummary(await getJson("/api/summary")));
startLive();
