-- Demo content: one Taiwan bank cheque template of a made-up bank.
--
--   institution  TW / 998  青嵐範例商業銀行 (type BANK)
--   template     TWDEMO01  支票範例, 203 x 89 mm, picture \image\FormImage\TWDEMO01.png
--
-- Working columns keyed in for this template (fixed):
--   A1 payee, A2 amount in whole dollars (12345), A3 date yyyy/MM/dd, A4 memo.
--
-- Print items, in millimetres from the top left corner of the form. The picture is drawn
-- by tools/draw_cheque.cpp from the same numbers.
--
--   item          kind   DSTSORT DSSORT  left   top   width height  printed on
--   QRDBText001   data   1       1       30     32    109   7       憑票支付 line (y 39.5)
--   QRDBText002   data   2       2       26     44    168   7       新臺幣 line (y 51.5)
--   QRDBText003   data   3       3       125.5  20.5  21    6.5     year gap of 中華民國 年 月 日
--   QRDBText004   data   4       6       19     57.5  90    6       附註 line (y 64)
--   QRLabel001    label  -       -       157    31.5  39    7.5     禁止背書轉讓 stamp after 或來人
--   QRLabel002    label  -       -       10     19    40    5       crossing lines (top and bottom edge)
--   QRShape001    shape  -       -       178    69.5  9.5   9.5     seal spot in the signature box
--
-- Print columns kept free for items still to come:
--   4, 5      month and day (a year/month/day split writes DSSORT 3, 4 and 5); month gap
--             x 152-164, day gap x 169-181, both y 20.5-27
--   11 .. 19  the nine amount boxes 億 仟萬 佰萬 拾萬 萬 仟 佰 拾 元: box i (0-8) at
--             left 128.5 + 7.5 * i, top 58.5, 7.5 wide, 8 high
--
-- Until the amount and date conversions are added, every data text gets one plain copy
-- step (AcS0002), so it prints its working column unchanged.

INSERT INTO CORP (COUNTRYSN, CORPNO, CORPNAME, ACCOUNTTL, ACCOUNTL, CORPTYPE)
VALUES ('TW', '998', '青嵐範例商業銀行', 12, 6, 'BANK');

-- Filed under the institution type, so every bank is offered this kind; no deposit type,
-- so the main window lists the bank's accounts for it.
INSERT INTO FORMKIND (COUNTRYSN, FORMNO, FORMTYPE, FORMNAME, CORPNO)
VALUES ('TW', 'TWDEMO01', 'BANK', '支票範例', '998');

-- Custom paper of the form's own size, 203 wide and 89 long: portrait keeps that page.
INSERT INTO FORM (
    COUNTRYSN, CORPNO, CORP, FORMNO, FORMNAME, FORMUSER,
    FORMWIDTH, FORMLENGTH, PRTPAPER, PRINTTYPE, QRFIELD_NUM,
    FORMBASEPICTURE, FORMBASEPRINT, FORMCODE, KI_HANDLE, PRTSAVE, CUSTOMERSAVE,
    IF_DELTITLE, IF_DELRECNO, IF_HANDLE,
    PRINTNAME1, PRINTBOUNDARYTOP1, PRINTBOUNDARYLEFT1, PRINTDIRECTION1)
VALUES (
    'TW', '998', '青嵐範例商業銀行', 'TWDEMO01', '支票範例', 'PATTERN',
    203, 89, '自訂', 0, 1,
    '\image\FormImage\TWDEMO01.png', 'F', 'F', 'T', 'T', 'F',
    'F', 'F', 'F',
    '', 0, 0, 0);

-- Data texts: payee, amount, date, memo.
INSERT INTO FORMITEM (
    COUNTRYSN, CORPNO, FORMNO, FORMUSER, MFIUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE,
    GROUPFIELD, QRGROUPNUMBER, QRGROUPSORT, DSTSORT, DSSORT,
    QRLEFT, QRTOP, QRWIDTH, QRHEIGHT,
    QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRFONTSTYLEBOLD, QRCOLOR,
    QRLALIGNMENT, QRVALIGNMENT, QRWRAPSTYLE, QRFRAME, QRAUTOSIZE, QRSTRETCH, EXTRANUMBER, PRTNO)
VALUES (
    'TW', '998', 'TWDEMO01', 'PATTERN', '', '1', 'QRDBText001', '受款人', '受款人',
    'QRDBText001', 1, 0, 1, 1,
    30, 32, 109, 7,
    '標楷體', 14, '0', 'F', '16777215',
    '0', '1', '1', 'F', 'F', 'F', 0, 0);

INSERT INTO FORMITEM (
    COUNTRYSN, CORPNO, FORMNO, FORMUSER, MFIUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE,
    GROUPFIELD, QRGROUPNUMBER, QRGROUPSORT, DSTSORT, DSSORT,
    QRLEFT, QRTOP, QRWIDTH, QRHEIGHT,
    QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRFONTSTYLEBOLD, QRCOLOR,
    QRLALIGNMENT, QRVALIGNMENT, QRWRAPSTYLE, QRFRAME, QRAUTOSIZE, QRSTRETCH, EXTRANUMBER, PRTNO)
VALUES (
    'TW', '998', 'TWDEMO01', 'PATTERN', '', '1', 'QRDBText002', '金額', '金額',
    'QRDBText002', 1, 0, 2, 2,
    26, 44, 168, 7,
    '標楷體', 14, '0', 'F', '16777215',
    '0', '1', '1', 'F', 'F', 'F', 0, 0);

INSERT INTO FORMITEM (
    COUNTRYSN, CORPNO, FORMNO, FORMUSER, MFIUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE,
    GROUPFIELD, QRGROUPNUMBER, QRGROUPSORT, DSTSORT, DSSORT,
    QRLEFT, QRTOP, QRWIDTH, QRHEIGHT,
    QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRFONTSTYLEBOLD, QRCOLOR,
    QRLALIGNMENT, QRVALIGNMENT, QRWRAPSTYLE, QRFRAME, QRAUTOSIZE, QRSTRETCH, EXTRANUMBER, PRTNO)
VALUES (
    'TW', '998', 'TWDEMO01', 'PATTERN', '', '1', 'QRDBText003', '發票日期', '發票日期',
    'QRDBText003', 1, 0, 3, 3,
    125.5, 20.5, 21, 6.5,
    '標楷體', 10, '0', 'F', '16777215',
    '2', '1', '1', 'F', 'F', 'F', 0, 0);

INSERT INTO FORMITEM (
    COUNTRYSN, CORPNO, FORMNO, FORMUSER, MFIUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE,
    GROUPFIELD, QRGROUPNUMBER, QRGROUPSORT, DSTSORT, DSSORT,
    QRLEFT, QRTOP, QRWIDTH, QRHEIGHT,
    QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRFONTSTYLEBOLD, QRCOLOR,
    QRLALIGNMENT, QRVALIGNMENT, QRWRAPSTYLE, QRFRAME, QRAUTOSIZE, QRSTRETCH, EXTRANUMBER, PRTNO)
VALUES (
    'TW', '998', 'TWDEMO01', 'PATTERN', '', '1', 'QRDBText004', '附註', '附註',
    'QRDBText004', 1, 0, 4, 6,
    19, 57.5, 90, 6,
    '標楷體', 11, '0', 'F', '16777215',
    '0', '1', '1', 'F', 'F', 'F', 0, 0);

-- Fixed texts. The main window offers the two captions below as the print options
-- 禁止背書轉讓 and 平行線; PRTNO 0 prints them, 1 leaves them off.
INSERT INTO FORMITEM (
    COUNTRYSN, CORPNO, FORMNO, FORMUSER, MFIUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE,
    QRLEFT, QRTOP, QRWIDTH, QRHEIGHT,
    QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRFONTSTYLEBOLD, QRCOLOR,
    QRLALIGNMENT, QRVALIGNMENT, QRWRAPSTYLE, QRFRAME, QRAUTOSIZE, QRSTRETCH, PRTNO)
VALUES (
    'TW', '998', 'TWDEMO01', 'PATTERN', '', '0', 'QRLabel001', 'Nonnegotiable', '禁止背書轉讓',
    157, 31.5, 39, 7.5,
    '標楷體', 12, '0', 'T', '16777215',
    '2', '1', '1', 'T', 'F', 'F', 0);

-- An empty framed strip: its top and bottom edges are the two crossing lines.
INSERT INTO FORMITEM (
    COUNTRYSN, CORPNO, FORMNO, FORMUSER, MFIUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE,
    QRLEFT, QRTOP, QRWIDTH, QRHEIGHT,
    QRFONTNAME, QRFONTSIZE, QRFONTCOLOR, QRFONTSTYLEBOLD, QRCOLOR,
    QRLALIGNMENT, QRVALIGNMENT, QRWRAPSTYLE, QRFRAME, QRAUTOSIZE, QRSTRETCH, PRTNO)
VALUES (
    'TW', '998', 'TWDEMO01', 'PATTERN', '', '0', 'QRLabel002', 'CrossedCheck', '',
    10, 19, 40, 5,
    '標楷體', 12, '0', 'F', '16777215',
    '2', '1', '1', 'T', 'F', 'F', 0);

-- A design mark only: shapes are shown by the designer and never printed.
INSERT INTO FORMITEM (
    COUNTRYSN, CORPNO, FORMNO, FORMUSER, MFIUSER, QRTYPE, QRNAME, QRCAPTION, QRVALUE,
    QRLEFT, QRTOP, QRWIDTH, QRHEIGHT, QRWRAPSTYLE, QRVALIGNMENT, QRAUTOSIZE, QRSTRETCH, PRTNO)
VALUES (
    'TW', '998', 'TWDEMO01', 'PATTERN', '', '4', 'QRShape001', '印鑑位置', '',
    178, 69.5, 9.5, 9.5, '1', '0', 'F', 'F', 0);

-- Plain copy of each working column into the item's print column.
INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, CAPTION, AC, P1, P2)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText001', 1, '直接列印', 'AcS0002', '', '');
INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, CAPTION, AC, P1, P2)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText002', 1, '直接列印', 'AcS0002', '', '');
INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, CAPTION, AC, P1, P2)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText003', 1, '直接列印', 'AcS0002', '', '');
INSERT INTO DATAPROC (COUNTRYSN, CORPNO, FORMNO, DCFIELDNAME, DPSORT, CAPTION, AC, P1, P2)
VALUES ('TW', '998', 'TWDEMO01', 'QRDBText004', 1, '直接列印', 'AcS0002', '', '');

-- Printer settings as first selecting the template would make them: the default printer
-- (empty name), the automatic paper bin, no offsets, a new page for every form.
INSERT INTO PRINTER (
    COUNTRYSN, CORPNO, FORMNO, FORMNAME, FORMLENGTH, FORMWIDTH,
    ACCOUNT, CONTACT, PRTNO, PNAME, PDIRECT, TRAY, PNOTE, PBTOP, PBLEFT, FORMPAPER)
VALUES (
    'TW', '998', 'TWDEMO01', '支票範例', 89, 203,
    'admin', 'admin', 0, '', 0, 0, '自動選取', 0, 0, '自訂');

COMMIT;
