-- Speed indexes, created after every open at the current schema version when missing (one per line).
CREATE INDEX XI_INVCHANGE_1 ON INVCHANGE (ITEMID, STOCKLOCID, AVQTY);
CREATE INDEX XI_ITEM_1 ON ITEM (ITEMCATID, NAME);
