-- Tables beyond the recorded schema, created after every open at the current schema version when missing
-- (one per line), before the speed indexes.
CREATE TABLE STOCKDUE (ORDERID INTEGER NOT NULL, STOCKLOCID INTEGER, DUESINCE TIMESTAMP, FAILURE VARCHAR(1000), SHOWN SMALLINT DEFAULT 0 NOT NULL, CONSTRAINT PK_STOCKDUE PRIMARY KEY (ORDERID));
