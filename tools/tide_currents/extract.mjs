#!/usr/bin/env node
// Writes currents/data/current_stations.tsv and currents/data/current_constituents.tsv, the
// tidal current stations within 150 km of Portsmouth NH, from the npm package
// @neaps/tide-database (installed beside this file with `npm ci`; see README.md).
//
// Usage: node tools/tide_currents/extract.mjs [--check]
//   --check compares instead of writing and fails when a committed file differs.

import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { stations, stationsById } from "@neaps/tide-database";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");
const stationsPath = join(root, "currents/data/current_stations.tsv");
const constituentsPath = join(root, "currents/data/current_constituents.tsv");
// One tide station that is also in the program's own station table, for the test of the phase
// convention: its npm constants must predict what the program's table predicts.
const phaseCheckPath = join(root, "tests/currents/data/portland_8418150_npm.tsv");
const phaseCheckStation = "noaa/8418150";
const packageVersion = JSON.parse(
  readFileSync(join(here, "node_modules/@neaps/tide-database/package.json"), "utf8")).version;

const centre = { latitude: 43.07, longitude: -70.76 }; // Portsmouth NH
const radiusKm = 150;

// Records the program may redistribute: public domain, or CC BY with its attribution. A
// non-commercial licence is never taken.
const acceptedLicences = new Set(["public domain", "CC BY 4.0"]);

// Waterways, first match wins: [name, south, north, west, east] in decimal degrees (east and
// west as signed longitudes).
const waterways = [
  ["Great Bay", 43.085, 43.20, -70.95, -70.80],
  ["Piscataqua", 43.00, 43.20, -70.80, -70.65],
  ["Merrimack", 42.70, 42.86, -70.95, -70.75],
  ["Cape Ann", 42.56, 42.70, -70.75, -70.55],
  ["Salem Sound", 42.47, 42.56, -70.90, -70.75],
  ["Massachusetts Bay", 42.30, 42.50, -70.60, -70.00],
  ["Boston Harbor", 42.20, 42.47, -71.10, -70.80],
  ["Casco Bay", 43.45, 43.80, -70.40, -70.00],
  ["Kennebec", 43.74, 44.20, -69.90, -69.50],
  ["Cape Cod Canal", 41.70, 41.80, -70.75, -70.45],
  ["Narragansett Bay", 41.50, 41.90, -71.50, -71.20],
];

function waterwayOf(station) {
  for (const [name, south, north, west, east] of waterways)
    if (station.latitude >= south && station.latitude <= north && station.longitude >= west &&
        station.longitude <= east)
      return name;
  throw new Error(`${station.id} (${station.latitude}, ${station.longitude}) is in no waterway`);
}

function distanceKm(latitude, longitude) {
  const rad = Math.PI / 180;
  const dLat = (latitude - centre.latitude) * rad;
  const dLon = (longitude - centre.longitude) * rad;
  const h = Math.sin(dLat / 2) ** 2 +
            Math.cos(centre.latitude * rad) * Math.cos(latitude * rad) * Math.sin(dLon / 2) ** 2;
  return 2 * 6371.0088 * Math.asin(Math.sqrt(h));
}

// The package stores single-precision numbers: these decimals are the values it was given.
const fixed = (value, places) => {
  const text = Number(value).toFixed(places);
  return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
};
const tsvText = (text) => {
  if (/[\t\n\r]/.test(text)) throw new Error(`${JSON.stringify(text)} holds a tab or a line break`);
  return text;
};
const shortId = (id) => id.replace(/^noaa\//, "");

function licenceOf(station) {
  const type = station.license?.type;
  if (!acceptedLicences.has(type)) return null;
  return type;
}

// NOAA's records only: the program names every station by its NOAA id.
const nearby = stations
  .filter((s) => s.kind === "current")
  .filter((s) => distanceKm(s.latitude, s.longitude) <= radiusKm)
  .filter((s) => licenceOf(s) !== null)
  .filter((s) => s.id.startsWith("noaa/"))
  .sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
const chosen = new Set(nearby.map((s) => s.id));
for (const s of nearby) {
  if (s.type !== "subordinate") continue;
  const reference = s.current.offsets.reference;
  if (!chosen.has(reference) || stationsById.get(reference).type !== "reference")
    throw new Error(`${s.id}: its reference ${reference} is not a listed reference station`);
}

// A CC BY record may be passed on only with its attribution: SOURCE.md must carry it.
const sourceText = readFileSync(join(root, "currents/data/SOURCE.md"), "utf8");
for (const s of nearby) {
  if (licenceOf(s) === "public domain") continue;
  const attribution = s.attribution ?? s.source?.name;
  if (!attribution || !sourceText.includes(attribution))
    throw new Error(`${s.id} is ${licenceOf(s)}: add its attribution ` +
                    `${JSON.stringify(attribution)} to currents/data/SOURCE.md`);
}

const stationHeader = ["id", "type", "name", "waterway", "latitude", "longitude",
                       "flood_direction_deg", "ebb_direction_deg", "mean_flow_kn", "reference",
                       "slack_before_flood_min", "flood_min", "slack_before_ebb_min", "ebb_min",
                       "flood_ratio", "ebb_ratio", "licence", "source_url"];
const constituentHeader = ["id", "constituent", "amplitude_kn", "phase_deg"];

const provenance = [
  `# Generated by tools/tide_currents/extract.mjs from npm @neaps/tide-database ${packageVersion};`,
  "# see currents/data/SOURCE.md. Do not edit: run the extractor.",
];

const stationRows = [];
const constituentRows = [];
for (const s of nearby) {
  const c = s.current;
  const row = [shortId(s.id), s.type, tsvText(s.name), waterwayOf(s), fixed(s.latitude, 5),
               fixed(s.longitude, 5), fixed(c.flood_direction, 1), fixed(c.ebb_direction, 1)];
  if (s.type === "reference") {
    row.push(fixed(c.mean_flow ?? 0, 3), "-", "-", "-", "-", "-", "-", "-");
    for (const h of s.harmonic_constituents)
      constituentRows.push([shortId(s.id), h.name, fixed(h.amplitude, 3), fixed(h.phase, 1)]);
  } else {
    const o = c.offsets;
    row.push("-", shortId(o.reference), String(o.slack_before_flood), String(o.flood_time),
             String(o.slack_before_ebb), String(o.ebb_time), fixed(o.flood_speed_ratio, 2),
             fixed(o.ebb_speed_ratio, 2));
  }
  row.push(licenceOf(s), tsvText(s.source.url));
  stationRows.push(row);
}

const tsv = (header, rows) =>
  [...provenance, header.join("\t"), ...rows.map((r) => r.join("\t"))].join("\n") + "\n";
const portland = stationsById.get(phaseCheckStation);
const phaseCheckRows = portland.harmonic_constituents.map(
  (h) => [shortId(portland.id), h.name, fixed(h.amplitude, 3), fixed(h.phase, 1)]);
const outputs = [[stationsPath, tsv(stationHeader, stationRows)],
                 [constituentsPath, tsv(constituentHeader, constituentRows)],
                 [phaseCheckPath, tsv(["id", "constituent", "amplitude_m", "phase_deg"],
                                      phaseCheckRows)]];

if (process.argv.includes("--check")) {
  let stale = false;
  for (const [path, text] of outputs) {
    let committed = "";
    try { committed = readFileSync(path, "utf8"); } catch { committed = ""; }
    if (committed !== text) {
      console.error(`${path} is stale: run node tools/tide_currents/extract.mjs`);
      stale = true;
    }
  }
  process.exit(stale ? 1 : 0);
}
for (const [path, text] of outputs) writeFileSync(path, text);
const references = stationRows.filter((r) => r[1] === "reference").length;
console.log(`${stationRows.length} current stations (${references} reference, ` +
            `${stationRows.length - references} subordinate), ${constituentRows.length} constituent rows`);
