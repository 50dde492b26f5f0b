-- Optional server objects of a bank used by several teachers at once. Pytalnik installs them on
-- request (pytalnik-cli users BANK … prepare ROLE --rights SIUD --server-objects); an administrator
-- may also run this file with isql. Run as SYSDBA or the bank's owner.
--
--   ZU        who is connected: one row per attachment, kept by the connect and disconnect triggers
--   NOPA_SLI  the keep-alive the program calls every few minutes; posts "NOP"
--   events    "Changed" after every change of a task, "UserFj" when someone connects or leaves;
--             "Commit!" and "TurnOff!" are posted by an administrator, e.g.
--             EXECUTE BLOCK AS BEGIN POST_EVENT 'Commit!'; END

CREATE TABLE ZU (
  NAZWA VARCHAR(31) CHARACTER SET WIN1250,
  POLACZENIE BIGINT
);

SET TERM ^ ;

CREATE PROCEDURE NOPA_SLI
AS
BEGIN
  POST_EVENT 'NOP';
END^

CREATE TRIGGER ZU_ZMIANA FOR ZU
ACTIVE AFTER INSERT OR DELETE POSITION 0
AS
BEGIN
  POST_EVENT 'UserFj';
END^

CREATE TRIGGER ZADANIA_ZMIANA FOR ZADANIA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  POST_EVENT 'Changed';
END^

-- A failed insert must never lock anyone out of the bank: a connect trigger's error refuses the
-- connection.
CREATE TRIGGER ZU_POLACZENIE
ACTIVE ON CONNECT POSITION 0
AS
BEGIN
  BEGIN
    INSERT INTO ZU (NAZWA, POLACZENIE) VALUES (CURRENT_USER, CURRENT_CONNECTION);
    WHEN ANY DO
    BEGIN
    END
  END
END^

CREATE TRIGGER ZU_ROZLACZENIE
ACTIVE ON DISCONNECT POSITION 0
AS
BEGIN
  BEGIN
    DELETE FROM ZU WHERE POLACZENIE = CURRENT_CONNECTION;
    WHEN ANY DO
    BEGIN
    END
  END
END^

SET TERM ; ^

-- The triggers write ZU whoever connects; the users themselves only read it.
GRANT INSERT, DELETE ON ZU TO TRIGGER ZU_POLACZENIE;
GRANT SELECT, DELETE ON ZU TO TRIGGER ZU_ROZLACZENIE;

COMMIT;
