-- Deliveries of this year (dated from the server's clock) and one of last year, with the
-- slaughter batches of the first. The batch of "INTRA.EU.CZX1" would match the first
-- delivery's serial only through LIKE, whose "_" is a wildcard.
INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, szallas,
                           integrator, levagott, orszag, ht, kg, megye, fert) VALUES
 (CONCAT(YEAR(CURDATE()), '-01-10'), 9, 'Brno Agro s.r.o.', 'Brno', 'ABC-123', 'XYZ-987', '40', '', '11',
  'INTRA.EU.CZ_1', '1 3', 'Integra Kft.', 'Y', 'K', 'N', '4630.5', 'CZ', 'N'),
 (CONCAT(YEAR(CURDATE()), '-01-12'), 6, 'Szabó Péter', 'Felsőfalu', 'KLM-456', '', '12', 'Bérvágás', '101',
  '4711', '2', '-', 'N', 'B', 'I', '', 'Pest', 'N'),
 (CONCAT(YEAR(CURDATE()), '-01-12'), 10, 'Furcsa Sor', 'Sehol', '', '', '1', 'x', '9', '4712', '', '', 'Q', 'X',
  '?', '', '', ''),
 (CONCAT(YEAR(CURDATE()) - 1, '-12-30'), 7, 'Tavalyi Farm', 'Régifalu', 'OLD-001', '', '5', '', '10', '99', '',
  '-', 'Y', 'B', 'N', '', 'Pest', 'N');

INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, bervagas) VALUES
 (CONCAT(YEAR(CURDATE()), '-01-11'), '11', 'INTRA.EU.CZ_1', 'Brno Agro s.r.o.', 'Brno', 25,
  CONCAT(YEAR(CURDATE()), '-01-10'), '1', '1-25', ''),
 (CONCAT(YEAR(CURDATE()), '-01-13'), '11', 'INTRA.EU.CZ_1', 'Brno Agro s.r.o.', 'Brno', 15,
  CONCAT(YEAR(CURDATE()), '-01-10'), '3', '26-40', ''),
 (CONCAT(YEAR(CURDATE()), '-01-14'), '12', 'INTRA.EU.CZX1', 'Košice Farma a.s.', 'Košice', 30,
  CONCAT(YEAR(CURDATE()), '-01-14'), '2', '41-70', '');
