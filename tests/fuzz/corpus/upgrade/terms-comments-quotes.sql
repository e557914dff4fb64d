-- version_begin: 64
/* a ; in a comment */ insert into t values ('a;b', "q;"); -- line ; comment
SET TERM ^ ;
create procedure p as begin x = 1; end^
SET TERM ; ^
COMMIT;
SET AUTODDL ON;
-- version_end
-- version_begin: 100
select 1 from rdb$database
