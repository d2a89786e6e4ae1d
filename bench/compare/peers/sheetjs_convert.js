// SheetJS as a peer: reads the CSV worksheet and writes it as csv or xls (BIFF8).
//   node sheetjs_convert.js MODULE_DIR INPUT.csv OUTPUT csv|biff8
const [moduleDir, input, output, bookType] = process.argv.slice(2);
const XLSX = require(moduleDir + '/xlsx');
const workbook = XLSX.readFile(input, { cellDates: true });
XLSX.writeFile(workbook, output, { bookType });
