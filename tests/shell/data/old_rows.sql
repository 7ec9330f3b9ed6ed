-- Rows as the old system left them: repeated rows in keyless tables, texts with quotes,
-- backslashes, accents, four-byte characters and trailing blanks, empty "not yet" texts,
-- texts at their column's full width, and plain-text next to hashed passwords.

INSERT INTO login VALUES
  ('admin', 'admin0', '0'),
  ('iroda', '$6$rounds=5000$saltsalt$AbCdEfGhIjKlMnOpQrStUvWxYz0123456789./AbCdEfGhIjKlMnOpQrStUvWxYz0123456789./abcd', '1'),
  ('vágóhíd', 'vágás 3 ', '3');

INSERT INTO chatdb (`time`, sender, delim, receiver, message) VALUES
  ('2023. 06. 14. 10:22:05', 'iroda', '=>', '', '@  Jó reggelt! 🐖'),
  ('2023. 06. 14. 10:23:00', 'admin', '=>', 'iroda', '@  O''Brien \\ mappa');
INSERT INTO chatuser VALUES ('iroda', 'Y'), ('iroda', 'N'), ('admin', 'N');

INSERT INTO sajatvagas VALUES
  ('12', 'Minta Farm', 'Kisfalu', 'Pest'),
  ('12', 'Minta Farm', 'Kisfalu', 'Pest'),
  ('7', 'Öreg Szőlő Kft.', 'Hódmezővásárhely', 'Csongrád-Csanád'),
  ('', '', '', ''),
  ('31', 'ZD Velké Meziříčí', 'Velké Meziříčí', 'CZ');
INSERT INTO bervagas VALUES
  ('101', 'Háztáji Kovács', 'Bóly', 'Baranya'),
  ('3', 'Bér ''Kft.'' \\ telep', 'Pápa ', 'Veszprém');

INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, szallas,
  integrator, levagott, orszag, ht, kg, megye, fert) VALUES
  ('2023-06-12', 6, 'Minta Farm', 'Kisfalu', 'ABC-123', 'XRD-100', '120', '', '12', '10000001', '1 2', '-', 'Y', 'B', 'N', '13440', 'Pest', 'N'),
  ('2023-06-13', 27, 'ZD Velké Meziříčí', 'Velké Meziříčí', 'SPZ 4A2', '', '90', '', '31', 'INTRA.EU.CZ.2023.0001', '3', '-', 'N', 'K', 'N', '', 'CZ', 'I'),
  ('2023-06-14', 0, 'Háztáji Kovács', 'Bóly', 'RKB-001', '', '40', 'Bérvágás', '101', '10000003', '', '-', 'N', 'B', 'N', '', 'Baranya', 'N');
INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, bervagas) VALUES
  ('2023-06-12', '12', '10000001', 'Minta Farm', 'Kisfalu', 60, '2023-06-12', '1', '1 - 60', ''),
  ('2023-06-12', '12', '10000001', 'Minta Farm', 'Kisfalu', 60, '2023-06-12', '2', '61 - 120', ''),
  ('2023-06-14', '31', 'INTRA.EU.CZ.2023.0001', 'ZD Velké Meziříčí', 'Velké Meziříčí', 30, '2023-06-13', '3', '121 - 150', '');

INSERT INTO karbantartas (kod, megnev, hiba, bdatum, ldatum, lezarva, eltelt, muvelet) VALUES
  ('1B', 'Kézmosó', 'Nem folyik a víz', '2023-06-01', '', '', '', ''),
  ('XK', 'Egyéb->Konyha', 'Ajtó \\ zár', '2023-05-02', '2023-05-05', 'Karbantartó', '3', '2023-05-03 alkatrész rendelés\r\n2023-05-05 csere');

INSERT INTO belsor VALUES (1, 137);
INSERT INTO belsorsz (sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, keszito, db) VALUES
  ('135/23', '2023-06-01', 'vékonybél', 'hordó', '2023-06-05', '2023-12-05', 'Bél-Export Kft.', '2023-06-07', 'Kiss Anikó, Farkas Gábor', '120'),
  ('136/23', '2023-06-02', 'gyomor', 'láda', '', '', '', '', '', '');
INSERT INTO bdolgozo (nev) VALUES ('Kiss Anikó'), ('Farkas Gábor');
INSERT INTO beltetel VALUES ('135/23', '2023-06-01'), ('135/23', '2023-06-01'), ('135/23', '2023-06-02');
INSERT INTO bvevo VALUES ('Bél-Export Kft.'), ('Bél-Export Kft.');

INSERT INTO atev VALUES ('2023-06-14', '3', '1250'), ('2023-06-14', '3', '1250'), ('2023-06-15', '3/A', '12.5');
INSERT INTO bolt VALUES ('Hentes Bolt '), ('Hentes Bolt'), ('Sarki ''Húsbolt''');
INSERT INTO kabito VALUES
  ('2023-06-14', '50', '230', '1.30', 'igen', 'megfelelő'),
  ('2023-06-14', '50', '230', '1.30', 'igen', 'megfelelő'),
  ('', '', '', '', 'nem', 'nem megfelelő');
INSERT INTO csomagolo VALUES
  ('2023-06-10', 'SZ-2023/118', 'Vákuumtasak 20x30', '500', ''),
  ('2023-06-10', 'SZ-2023/118', 'Vákuumtasak 20x30', '500', '');

INSERT INTO tszemelyek VALUES ('2023-06-14', 'Nagy Éva', '07:20', '15:05'), ('2023-06-14', 'Nagy Éva', '07:20', '15:05');
INSERT INTO tszemelyeknev VALUES ('Nagy Éva'), ('Tóth Ödön');
INSERT INTO szennyesbelfold VALUES ('2023-06-12', 'Kisfalu', 'ABC-123', '6:15', '27:40');
INSERT INTO szennyeskulfold VALUES ('2023-06-13', 'Velké Meziříčí', 'SPZ 4A2', '23:05', '');
INSERT INTO tisztaovezeti VALUES ('2023-06-14', 'Hűtő-Trans Kft.', 'HUT-001', '08:00', '08:30'), ('2023-06-14', 'Hűtő-Trans Kft.', 'HUT-001', '08:00', '08:30');
INSERT INTO tceg VALUES ('Hűtő-Trans Kft.');
INSERT INTO trendszam VALUES ('HUT-001'), ('HUT-001');

INSERT INTO temp_kiir VALUES
  ('Minta Farm', 'Kisfalu', 60, '', '10000001', '12', '1 - 60'),
  ('Minta Farm', 'Kisfalu', 60, '', '10000001', '12', '1 - 60');
INSERT INTO temp_hetvege VALUES ('31', 'ZD Velké Meziříčí', 'Velké Meziříčí', '60', ''), ('12', 'Minta Farm', 'Kisfalu', '', '');
