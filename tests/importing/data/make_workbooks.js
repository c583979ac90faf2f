const XLSX = require('xlsx');
const out = process.argv[2];
function serial(y,m,d){ return (Date.UTC(y,m-1,d) - Date.UTC(1899,11,30))/86400000; }
const ws = {};
const rows = [
  ['序號','受款人','金額','發票日期','附註'],
  ['1','王小明',12345,[2015,8,23],'00123'],
  ['2',"O'Brien",42,[2024,2,29],'007'],
  ['','空白序號',1,[2020,1,1],'x'],
  ['4','不應讀入',2,[2020,1,2],'y'],
];
rows.forEach((r,i)=>r.forEach((v,j)=>{
  const a = XLSX.utils.encode_cell({r:i,c:j});
  if (v === '') return;
  if (Array.isArray(v)) ws[a] = {t:'n', v: serial(...v), z:'yyyy/m/d'};
  else if (typeof v === 'number') ws[a] = {t:'n', v};
  else ws[a] = {t:'s', v};
}));
ws['!ref'] = 'A1:E5';
const wb = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(wb, ws, '資料');
const ws2 = {A1:{t:'s',v:'第二頁'}, A2:{t:'s',v:'9'}, B2:{t:'s',v:'二'}, '!ref':'A1:B2'};
XLSX.utils.book_append_sheet(wb, ws2, '第二');
// Filler: the .xls workbook stream stays out of the compound file's mini stream.
const ws3 = {'!ref':'A1:A60'};
for (let i = 0; i < 60; ++i) ws3['A' + (i + 1)] = {t:'s', v:'填充 ' + 'x'.repeat(80) + i};
XLSX.utils.book_append_sheet(wb, ws3, '填充');
XLSX.writeFile(wb, out + '/rows.xlsx', {bookSST:true, cellStyles:true});
XLSX.writeFile(wb, out + '/rows.xls', {bookType:'biff8', cellStyles:true});
