-- Version 3: indexes on the order of the customer and product lists, so that the main window's
-- lists (fetched a page at a time) show their first rows without sorting the whole table.

CREATE INDEX IDX_CUSTOMER_CUSTNO ON CUSTOMER (CUSTNO);
CREATE INDEX IDX_PRODUCTS_PNO ON PRODUCTS (PNO);
