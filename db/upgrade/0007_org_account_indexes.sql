-- Version 7: indexes for the organisations and their bank accounts (基本資料管理), so that the
-- screen and the key-in find an organisation's rows without reading every account.

-- An organisation by its code: the organisation list's ORDER BY ORGNO, the look-up of a typed code
-- after "新增" and the delete of one organisation.
CREATE INDEX IDX_ORG_ORGNO ON ORG (ORGNO);
-- An organisation's accounts: the account list of the current organisation, the save that copies
-- the organisation into all its accounts, its deletes and the closing check for organisations
-- without an account (NOT EXISTS by ORGNO).
CREATE INDEX IDX_ACCOUNT_ORGNO ON ACCOUNT (ORGNO);
-- Key-in look-ups of an account by the number typed, and an account's delete.
CREATE INDEX IDX_ACCOUNT_ACCNO ON ACCOUNT (ACCNO);
