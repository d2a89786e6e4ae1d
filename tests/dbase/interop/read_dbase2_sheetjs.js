// Reads a dBase II file with SheetJS and compares it cell for cell with the fixture's expected
// table. dBase II has no date type: the date columns hold YYYYMMDD texts.
//   node read_dbase2_sheetjs.js FILE.db2 EXPECTED.json
const fs = require('fs');
const XLSX = require('xlsx');

const [file, expectedPath] = process.argv.slice(2);
const expected = JSON.parse(fs.readFileSync(expectedPath, 'utf8'));
// The file carries no code-page mark; our dBase II text is code page 850.
const wb = XLSX.readFile(file, {codepage: 850});
const ws = wb.Sheets[wb.SheetNames[0]];
const table = XLSX.utils.sheet_to_json(ws, {header: 1, raw: true, defval: null});
const names = table[0];
const rows = table.slice(1);

const problems = [];
if (JSON.stringify(names) !== JSON.stringify(expected.names)) {
  problems.push(`names: expected ${JSON.stringify(expected.names)}, read ${JSON.stringify(names)}`);
}
if (rows.length !== expected.rows.length) {
  problems.push(`rows: expected ${expected.rows.length}, read ${rows.length}`);
}
expected.rows.forEach((wantRow, r) => {
  const gotRow = rows[r] || [];
  wantRow.forEach((want, c) => {
    const kind = expected.types[c];
    let w = want;
    if (kind === 'D' && w !== null) w = w.replace(/-/g, '');
    if (kind === 'C' && w === '') w = null;
    const got = c < gotRow.length ? gotRow[c] : null;
    if (w !== got) {
      problems.push(`row ${r + 1}, column ${expected.names[c]}: expected ${JSON.stringify(w)}, read ${JSON.stringify(got)}`);
    }
  });
});
if (problems.length) {
  console.log(`SheetJS read ${file} differently from the fixture:`);
  problems.forEach((p) => console.log('  ' + p));
  process.exit(1);
}
console.log(`SheetJS: ${rows.length} rows x ${names.length} columns as expected`);
