-- version_begin: 63
SET TERM