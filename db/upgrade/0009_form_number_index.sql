-- Version 9: the index of the registered form numbers (表格領用登錄).

-- The next blank number of a template: WHERE COUNTRYSN/CORPNO/FORMNO, owner AND FORMSTATE = '空白'
-- ORDER BY ITEMNO. Without it each hand-out and each claim of a number reads every print record
-- of the template (0.19 s with 200,000 records); with it, under 20 ms.
CREATE INDEX IDX_PRTRECORD_FORMNO_STATE ON PRTRECORD (FORMNO, FORMSTATE);
