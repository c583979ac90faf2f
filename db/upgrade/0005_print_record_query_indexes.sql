-- Version 5: indexes for the print record browser (套印記錄管理), so that a query of a long
-- history shows its first page without sorting every record of the account first. Each index
-- leads with one of the browser's orders (query kind and sort button): the browser walks it in
-- that order and stops after a page. Without them a query of one account's six years took 1-2 s
-- here; with them 15-30 ms (bench/bench_prtrecord, README).

-- "到期日" queries and sort: DATE1 between two dates, ORDER BY DATE1, FORMCODE; the detail
-- report's ORDER BY DATE1, FORMCODE, CUSTNO.
CREATE INDEX IDX_PRTRECORD_DATE1 ON PRTRECORD (DATE1, FORMCODE, CUSTNO);
-- "套印日" queries and sort: DATE2 between two dates, ORDER BY DATE2, FORMCODE.
CREATE INDEX IDX_PRTRECORD_DATE2 ON PRTRECORD (DATE2, FORMCODE);
-- "表格編號" queries and sort: FORMCODE between two numbers, ORDER BY FORMCODE, DATE1 (also the
-- "表格編號" sort of "到期日" queries).
CREATE INDEX IDX_PRTRECORD_FORMCODE ON PRTRECORD (FORMCODE, DATE1);
-- The "表格編號" sort of "套印日" queries: ORDER BY FORMCODE,DATE2.
CREATE INDEX IDX_PRTRECORD_FORMCODE_DATE2 ON PRTRECORD (FORMCODE, DATE2);
-- The "客戶代號" sort: ORDER BY CUSTNO,DATE1 ("到期日" queries), CUSTNO,DATE2 ("套印日"),
-- CUSTNO,FORMCODE ("表格編號").
CREATE INDEX IDX_PRTRECORD_CUSTNO_DATE1 ON PRTRECORD (CUSTNO, DATE1);
CREATE INDEX IDX_PRTRECORD_CUSTNO_DATE2 ON PRTRECORD (CUSTNO, DATE2);
CREATE INDEX IDX_PRTRECORD_CUSTNO_FORMCODE ON PRTRECORD (CUSTNO, FORMCODE);
-- Every query of one account (cheque view) or one organisation (invoice view): walking an order
-- above, only that owner's records are read. Without these an account with few or no records
-- read the whole template's records in that order (0.3-1.2 s here; with them 40-110 ms).
CREATE INDEX IDX_PRTRECORD_ACCNO ON PRTRECORD (ACCNO);
CREATE INDEX IDX_PRTRECORD_ORGNO ON PRTRECORD (ORGNO);
