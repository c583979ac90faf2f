-- Demo print records: an organisation with a cheque account at the demo bank, and the save
-- settings of the demo cheque, so that every printed demo cheque leaves a print record.
--
--   organisation  DEMO01  青嵐範例實業股份有限公司 (統一編號 12345675)
--   account       TW / 998  0123-456789-0  支票存款, 台北分行
--
-- Kept fields of TWDEMO01 (PRTRECORD column): payee CUSTNAME, amount MONEY1, date DATE1. DATE2
-- is the print date; ORGNO, ORGNAME and ACCNO come from the account printed for.

INSERT INTO ORG (ORGNO, ORGNAME, ORGNAME1, VATNUM, AREACODE, TELNO, ADDRESS1, ACCNO, NAME)
VALUES ('DEMO01', '青嵐範例實業股份有限公司', '青嵐範例實業', '12345675', '02', '2345-6789',
        '臺北市中正區範例路 1 號', '0123-456789-0', '林範例');

INSERT INTO ACCOUNT (
    ORGNO, ORGNAME, ORGNAME1, VATNUM, AREACODE, TELNO, ADDRESS1, ACCNO, NAME,
    CORPNO, CORPSUB, DEPOSITTYPES, CORP, COUNTRYSN)
VALUES (
    'DEMO01', '青嵐範例實業股份有限公司', '青嵐範例實業', '12345675', '02', '2345-6789',
    '臺北市中正區範例路 1 號', '0123-456789-0', '林範例',
    '998', '台北分行', '支票存款', '青嵐範例商業銀行', 'TW');

-- Save settings: DSTFIELD is the field's place in the list of kept fields.
UPDATE INPUTITEM SET STOREFIELD = 'CUSTNAME', STORETABLE = 'PRTRECORD', DSTFIELD = 'A1'
WHERE COUNTRYSN = 'TW' AND CORPNO = '998' AND FORMNO = 'TWDEMO01' AND ICNAME = 'QRDBText001';
UPDATE INPUTITEM SET STOREFIELD = 'MONEY1', STORETABLE = 'PRTRECORD', DSTFIELD = 'A2'
WHERE COUNTRYSN = 'TW' AND CORPNO = '998' AND FORMNO = 'TWDEMO01' AND ICNAME = 'QRDBText002';
UPDATE INPUTITEM SET STOREFIELD = 'DATE1', STORETABLE = 'PRTRECORD', DSTFIELD = 'A3'
WHERE COUNTRYSN = 'TW' AND CORPNO = '998' AND FORMNO = 'TWDEMO01' AND ICNAME = 'QRDBText003';
