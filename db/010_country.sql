-- Countries and regions offered when a template or an account is set up.

INSERT INTO COUNTRY (SN, NAME) VALUES ('TW', '台灣');
INSERT INTO COUNTRY (SN, NAME) VALUES ('HK', '香港');
INSERT INTO COUNTRY (SN, NAME) VALUES ('CN', '中國大陸');

COMMIT;
