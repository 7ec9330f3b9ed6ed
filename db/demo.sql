-- Demo data for a first look. Passwords are crypt(3) SHA-512 hashes (openssl passwd -6);
-- the plain passwords are listed in the README.

INSERT INTO login (`user`, `password`, `level`) VALUES
 ('admin',        '$6$u5Kv0kez46swhmNh$rfU5eVkmappC6ULpbFhw4kfx6OAqBs3yvlyRqgi68ZFLi5WzFxDkILrorp1fL9eEhDhXZo/zwwKMf2OSu0tVE1', '0'),
 ('iroda',        '$6$Z/FpgHNkjhf7/S7a$90/iKNycnCzqcqPO8Ab6gOjsuf.r34AJ0Ru24tivsSkKjpbXAAyCx.iXY0mjuB25KJR8CRKBw2h5Xcv60uflZ0', '1'),
 ('atvetel',      '$6$owKagESBICuBXucO$z6BK1ppNyD1Ax2mqO5jZ/7z/qJkeNo46z7bnrTuqrvK33zSM0.EXYrvBjdohjeMNYdfiQLNKAafeJvSp0sELA.', '2'),
 ('vagohid',      '$6$ntzrfUUupDRCtlIg$pb9zHRT.WFniEth8wk4WOa.qd4IlJilMUZpFHY95KEn4jNMbe7rzC2fmKmL3t22aTz45aR1YLRCzMG9.OH3Gd/', '3'),
 ('karbantarto',  '$6$02BYXzcq0ZzaYntx$D8U5nYk5GZ7AvIGh.whYj48cBKFh3WoaxQjUDbL7XSjfWzR4yUBpm8m02Nm1XmYMHsMecSxi6Bna3jPmmg1Al0', '4'),
 ('belbontas',    '$6$cMlN4h22GVDhko7N$Qobn9Uz3Dic3mh0YHCzriltEIkhOGArFM0G1TLEYjO8f4/nRX.2gzDXOtQ2qhW6OC/Inym1.rzjkaoLfUWB5r1', '5');

-- Fault tickets of the floor plan: three open (points 9, XK and Egyéb->), two repaired.
INSERT INTO karbantartas (kod, megnev, hiba, bdatum, ldatum, lezarva, eltelt, muvelet) VALUES
 ('1B', 'Lepucolás kézmosó', 'Nem melegít', DATE_FORMAT(CURDATE() - INTERVAL 40 DAY, '%Y-%m-%d'),
  DATE_FORMAT(CURDATE() - INTERVAL 38 DAY, '%Y-%m-%d'), 'Gáspár', '2',
  CONCAT(DATE_FORMAT(CURDATE() - INTERVAL 39 DAY, '%Y. %m. %d.'), ' -> alkatrész rendelés (fűtőbetét)')),
 ('XD', 'Belsőség hűtő', 'Törött lámpa búra', DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%Y-%m-%d'),
  DATE_FORMAT(CURDATE() - INTERVAL 19 DAY, '%Y-%m-%d'), 'Lőrinc', '1', ''),
 ('9', 'Csizsmamosó', 'Lefolyó törött', DATE_FORMAT(CURDATE() - INTERVAL 6 DAY, '%Y-%m-%d'), '', '', '', ''),
 ('XK', 'Szúró', 'Konnektor zárlatos', DATE_FORMAT(CURDATE() - INTERVAL 4 DAY, '%Y-%m-%d'), '', '', '',
  CONCAT(DATE_FORMAT(CURDATE() - INTERVAL 4 DAY, '%Y. %m. %d.'), ' -> külsős szakember bevonása (villanyszerelő)',
         CHAR(13), CHAR(10), DATE_FORMAT(CURDATE() - INTERVAL 3 DAY, '%Y. %m. %d.'), ' -> alkatrész rendelés ()')),
 ('TC', 'Egyéb->Konyha', 'Vibráló neoncső', DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%Y-%m-%d'), '', '', '', '');

-- Suppliers: farms for own slaughter (domestic, and from SK, CZ, DE, PL and RO) and
-- contract-slaughter customers (codes of 101 and more are households).
INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) VALUES
 ('1',  'Agrár-Sertés Kft.',               'Bóly',             'Baranya'),
 ('2',  'Hód-Mezőgazda Zrt.',              'Hódmezővásárhely', 'Csongrád-Csanád'),
 ('3',  'Pápai Hús-Farm Kft.',             'Pápa',             'Veszprém'),
 ('4',  'Kisalföldi Sertéstelep Bt.',      'Kapuvár',          'Győr-Moson-Sopron'),
 ('5',  'Dalmandi Sertéstartó Zrt.',       'Dalmand',          'Tolna'),
 ('6',  'Bábolnai Sertés Kft.',            'Bábolna',          'Komárom-Esztergom'),
 ('7',  'Nagykőrösi Állattenyésztő Kft.',  'Nagykőrös',        'Pest'),
 ('8',  'Nyírségi Sertéstartó Zrt.',       'Nyíregyháza',      'Szabolcs-Szatmár-Bereg'),
 ('9',  'Kaposvári Sertéstenyésztő Kft.',  'Kaposvár',         'Somogy'),
 ('10', 'Alföldi Malac Kft.',              'Kiskunfélegyháza', 'Bács-Kiskun'),
 ('11', 'Hajdúsági Sertéstelep Kft.',      'Hajdúnánás',       'Hajdú-Bihar'),
 ('12', 'Mezőhegyesi Állattartó Zrt.',     'Mezőhegyes',       'Békés'),
 ('13', 'Zalai Agro Kft.',                 'Zalaegerszeg',     'Zala'),
 ('14', 'Borsodi Sertéstelep Kft.',        'Mezőkövesd',       'Borsod-Abaúj-Zemplén'),
 ('15', 'Tiszamenti Állattartó Bt.',       'Jászberény',       'Jász-Nagykun-Szolnok'),
 ('16', 'Vasi Mezőgazdasági Zrt.',         'Sárvár',           'Vas'),
 ('17', 'Mátra-Agrár Kft.',                'Gyöngyös',         'Heves'),
 ('18', 'Mezőföldi Sertés Kft.',           'Sárbogárd',        'Fejér'),
 ('19', 'Ipolymenti Gazdaság Kft.',        'Balassagyarmat',   'Nógrád'),
 ('21', 'Agro Dunajská Streda s.r.o.',     'Dunajská Streda',  'SK'),
 ('22', 'Poľnohospodárske družstvo Nitra', 'Nitra',            'SK'),
 ('23', 'ZD Velké Meziříčí',               'Velké Meziříčí',   'CZ'),
 ('24', 'Schweinezucht Schmidt GmbH',      'Leipzig',          'DE'),
 ('25', 'Ferma Trzody Kowalski Sp. z o.o.','Kalisz',           'PL'),
 ('26', 'Agro Porc Oradea SRL',            'Oradea',           'RO');

INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES
 ('5',   'Kovács és Társa Hentes Bt.',     'Kecskemét',        'Bács-Kiskun'),
 ('12',  'Szegedi Húsbolt Kft.',           'Szeged',           'Csongrád-Csanád'),
 ('27',  'Tóth Hentesáru Kft.',            'Cegléd',           'Pest'),
 ('48',  'Alföld Vágószolgáltató Kft.',    'Kiskőrös',         'Bács-Kiskun'),
 ('63',  'Nagy Húsfeldolgozó Bt.',         'Tiszakécske',      'Bács-Kiskun'),
 ('100', 'Dombi Falusi Hentes Kft.',       'Lajosmizse',       'Bács-Kiskun'),
 ('101', 'Horváth István',                 'Kerekegyháza',     'Bács-Kiskun'),
 ('115', 'Szabó Józsefné',                 'Izsák',            'Bács-Kiskun'),
 ('132', 'Varga Ferenc',                   'Nyárlőrinc',       'Bács-Kiskun'),
 ('147', 'Kiss Lajos',                     'Tiszaalpár',       'Bács-Kiskun'),
 ('158', 'Molnár Gábor',                   'Kunszentmiklós',   'Bács-Kiskun'),
 ('203', 'Farkas Péter',                   'Ócsa',             'Pest'),
 ('219', 'Balogh Sándor',                  'Dabas',            'Pest');

-- A month of deliveries ending today, three a day: most from domestic farms, every sixth
-- from a contract customer, every sixth from abroad (INTRA.EU. serials). Those older than
-- two days are slaughtered; the day before yesterday's are half done; the rest are open.
INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra,
                           szallas, integrator, levagott, orszag, ht, kg, megye, fert)
SELECT DATE_FORMAT(CURDATE() - INTERVAL (30 - x.day) DAY, '%Y-%m-%d'),
       ELT(x.seq MOD 3 + 1, 6, 9, 13),
       x.beszallito, x.helyseg,
       IF(x.abroad, CONCAT(x.megye, ' ', LPAD((x.seq * 389) MOD 10000, 4, '0')),
          CONCAT(ELT(x.seq MOD 5 + 1, 'RKB', 'NMT', 'PZL', 'KDT', 'JFH'), '-', LPAD((x.seq * 37) MOD 1000, 3, '0'))),
       IF(x.heads < 20, '', CONCAT('X', ELT(x.seq MOD 4 + 1, 'RD', 'KT', 'AB', 'ZN'), '-',
                                   LPAD((x.seq * 53) MOD 1000, 3, '0'))),
       x.heads,
       IF(x.kind = 'contract', 'Bérvágás', ''),
       x.kod,
       IF(x.abroad, CONCAT('INTRA.EU.', x.megye, '.', YEAR(CURDATE() - INTERVAL (30 - x.day) DAY), '.',
                            LPAD((x.seq * 7919) MOD 10000000, 7, '0')),
          CAST(8045100 + x.seq * 7 AS CHAR)),
       ELT(x.seq MOD 4 + 1, '3', '1 2', '5', '4 6 7'),
       IF(x.kind = 'contract', '-', ELT(x.seq MOD 4 + 1, '-', 'Pig-Hun Zrt.', 'Integra Kft.', 'Bonafarm Zrt.')),
       IF(x.day <= 27, 'Y', 'N'),
       IF(x.abroad, 'K', 'B'),
       IF(x.kind = 'contract' AND CAST(x.kod AS UNSIGNED) >= 101, 'I', 'N'),
       IF(x.day <= 25, CAST(x.heads * (108 + x.seq MOD 17) AS CHAR), ''),
       x.megye,
       IF(x.seq MOD 23 = 7, 'I', 'N')
FROM (
  SELECT y.*, y.seq DIV 3 AS day,
         y.kind = 'abroad' AND y.megye IN ('SK', 'CZ', 'DE', 'PL') AS abroad,
         CASE WHEN y.kind = 'contract' AND CAST(y.kod AS UNSIGNED) >= 101 THEN 1 + y.seq MOD 6
              WHEN y.kind = 'contract' THEN 15 + (y.seq * 11) MOD 40
              WHEN y.kind = 'abroad' THEN 150 + (y.seq * 13) MOD 80
              ELSE 80 + (y.seq * 37) MOD 140 END AS heads
  FROM (
    SELECT s.seq, 'own' AS kind, o.kod, o.beszallito, o.helyseg, o.megye
      FROM seq_0_to_92 s
      JOIN (SELECT t.*, ROW_NUMBER() OVER (ORDER BY CAST(t.kod AS UNSIGNED)) - 1 AS n, COUNT(*) OVER () AS total
              FROM sajatvagas t WHERE t.megye NOT IN ('SK', 'CZ', 'DE', 'PL', 'RO')) o
        ON s.seq MOD 6 BETWEEN 1 AND 4 AND o.n = (s.seq * 7) MOD o.total
    UNION ALL
    SELECT s.seq, 'abroad', f.kod, f.beszallito, f.helyseg, f.megye
      FROM seq_0_to_92 s
      JOIN (SELECT t.*, ROW_NUMBER() OVER (ORDER BY CAST(t.kod AS UNSIGNED)) - 1 AS n, COUNT(*) OVER () AS total
              FROM sajatvagas t WHERE t.megye IN ('SK', 'CZ', 'DE', 'PL', 'RO')) f
        ON s.seq MOD 6 = 5 AND f.n = (s.seq DIV 6) MOD f.total
    UNION ALL
    SELECT s.seq, 'contract', c.kod, c.beszallito, c.helyseg, c.megye
      FROM seq_0_to_92 s
      JOIN (SELECT t.*, ROW_NUMBER() OVER (ORDER BY CAST(t.kod AS UNSIGNED)) - 1 AS n, COUNT(*) OVER () AS total
              FROM bervagas t) c
        ON s.seq MOD 6 = 0 AND c.n = (s.seq DIV 6) MOD c.total
  ) y
) x
ORDER BY x.seq;

-- Their slaughter batches: an afternoon delivery is slaughtered the next day; larger loads
-- in two batches, one barn each. Sequence numbers start at 1 on every slaughter day.
INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, bervagas)
SELECT b.vdatum, b.kod, b.sorsz_intra, b.tenyeszet, b.cim, b.part_db, b.datum, b.barn,
       CONCAT(b.last_no - b.part_db + 1, ' - ', b.last_no), b.bervagas
FROM (
  SELECT p.*, SUM(p.part_db) OVER (PARTITION BY p.vdatum ORDER BY p.ID, p.part) AS last_no
  FROM (
    SELECT d.ID, d.kod, d.sorsz_intra, d.tenyeszet, d.cim, d.datum, d.bervagas, s.seq AS part,
           IF(d.levagott = 'Y' AND d.ora >= 13,
              DATE_FORMAT(STR_TO_DATE(d.datum, '%Y-%m-%d') + INTERVAL 1 DAY, '%Y-%m-%d'), d.datum) AS vdatum,
           CASE WHEN d.levagott = 'N' THEN CAST(d.db AS UNSIGNED) DIV 2
                WHEN CAST(d.db AS UNSIGNED) < 100 OR d.ID MOD 2 = 1 THEN CAST(d.db AS UNSIGNED)
                WHEN s.seq = 1 THEN CAST(d.db AS UNSIGNED) - CAST(d.db AS UNSIGNED) DIV 3
                ELSE CAST(d.db AS UNSIGNED) DIV 3 END AS part_db,
           SUBSTRING_INDEX(SUBSTRING_INDEX(d.szallas, ' ', s.seq), ' ', -1) AS barn
      FROM beszallitasok d
      JOIN seq_1_to_2 s
        ON s.seq = 1 OR (d.levagott = 'Y' AND CAST(d.db AS UNSIGNED) >= 100 AND d.ID MOD 2 = 0)
     WHERE d.levagott = 'Y' OR d.datum = DATE_FORMAT(CURDATE() - INTERVAL 2 DAY, '%Y-%m-%d')
  ) p
) b
ORDER BY b.vdatum, b.ID, b.part;

-- Casings processing: workers, buyers, and containers in every state (open, closed,
-- shipped) filled from the slaughter days above; the counter offers the next number.
INSERT INTO bdolgozo (nev) VALUES
 ('Balogh Erzsébet'), ('Farkas Gábor'), ('Kiss Anikó'), ('Molnár Zoltán'), ('Szűcs Ildikó');

INSERT INTO bvevo (vneve) VALUES
 ('Bélfeldolgozó Kft.'), ('DARM-Natur GmbH'), ('Hungaro-Casing Zrt.'), ('Pécsi Hentesáru Bt.');

INSERT INTO belsorsz (sorszam, kdatum, tartalom, tarolo, lezarva, fogyaszthato, cimzett, kidatum, keszito, db)
SELECT CONCAT(130 + s.seq, '/', DATE_FORMAT(CURDATE() - INTERVAL (27 - 3 * s.seq) DAY, '%y')),
       DATE_FORMAT(CURDATE() - INTERVAL (27 - 3 * s.seq) DAY, '%Y-%m-%d'),
       ELT(s.seq MOD 5 + 1, 'vékonybél', 'gyomor', 'vastagbél', 'bélháj', 'húgyhólyag'),
       ELT(s.seq MOD 3 + 1, 'hordó', 'láda', 'kád'),
       IF(s.seq <= 6, DATE_FORMAT(CURDATE() - INTERVAL (25 - 3 * s.seq) DAY, '%Y-%m-%d'), ''),
       IF(s.seq <= 6, DATE_FORMAT(CURDATE() - INTERVAL (25 - 3 * s.seq) DAY + INTERVAL 1 YEAR, '%Y-%m-%d'), ''),
       IF(s.seq <= 3, ELT(s.seq MOD 2 + 1, 'DARM-Natur GmbH', 'Hungaro-Casing Zrt.'), ''),
       IF(s.seq <= 3, DATE_FORMAT(CURDATE() - INTERVAL (22 - 3 * s.seq) DAY, '%Y-%m-%d'), ''),
       ELT(s.seq MOD 3 + 1, 'Kiss Anikó, Farkas Gábor', 'Molnár Zoltán', ''),
       IF(s.seq <= 6, CAST(20 + (s.seq * 7) MOD 30 AS CHAR), '')
FROM seq_1_to_8 s ORDER BY s.seq;

INSERT INTO beltetel (sorszam, tdatum)
SELECT c.sorszam, DATE_FORMAT(STR_TO_DATE(c.kdatum, '%Y-%m-%d') + INTERVAL d.seq DAY, '%Y-%m-%d')
FROM belsorsz c JOIN seq_0_to_1 d ORDER BY c.ID, d.seq;

UPDATE belsor SET sor = 139 WHERE ID = 1;

-- Stunning-device checks of the last two weeks, one a working day.
INSERT INTO kabito (datum, frekvencia, feszultseg, aramer, fenyhang, kabmertek)
SELECT DATE_FORMAT(CURDATE() - INTERVAL seq DAY, '%Y-%m-%d'), '50', 225 + (seq * 7) MOD 10,
       CONCAT('1.', 20 + (seq * 13) MOD 21), 'igen', 'megfelelő'
  FROM seq_1_to_14
 WHERE DAYOFWEEK(CURDATE() - INTERVAL seq DAY) NOT IN (1, 7);

-- Packaging-material purchases.
INSERT INTO csomagolo (datum, szamlaszam, megnev, mennyiseg, kod) VALUES
  (DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%Y-%m-%d'), 'CS-2026/0311', 'Fólia 30 mikron', '40', '1041'),
  (DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%Y-%m-%d'), 'CS-2026/0311', 'Karton doboz 40x30x20', '1200', '1042'),
  (DATE_FORMAT(CURDATE() - INTERVAL 9 DAY, '%Y-%m-%d'), 'PK-88120', 'Vákuum tasak 250x350', '5000', '1043'),
  (DATE_FORMAT(CURDATE() - INTERVAL 2 DAY, '%Y-%m-%d'), 'CS-2026/0398', 'Fólia 30 mikron', '35', '1044');

-- Shops that order from the plant.
INSERT INTO bolt (boltnev) VALUES
 ('Hentes Kuckó, Dombtelek'), ('Kovács Húsbolt, Ráckeve'), ('Szabó és Társa Kft., Kiskunlacháza');

-- ATEV consignments of the last weeks.
INSERT INTO atev (datum, kategoria, suly) VALUES
 (DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%Y-%m-%d'), '3',   '1250'),
 (DATE_FORMAT(CURDATE() - INTERVAL 13 DAY, '%Y-%m-%d'), '2',   '380'),
 (DATE_FORMAT(CURDATE() - INTERVAL 13 DAY, '%Y-%m-%d'), '3/A', '2140'),
 (DATE_FORMAT(CURDATE() - INTERVAL 6 DAY, '%Y-%m-%d'),  '3',   '750'),
 (DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%Y-%m-%d'),  '2',   '410');

-- Deliveries of earlier years with their batches, so the year lists and the statistics by
-- year have rows to show.
INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, szallas,
                           integrator, levagott, orszag, ht, kg, megye, fert) VALUES
 ('2021-03-08', 7, 'Dalmandi Sertéstartó Zrt.', 'Dalmand', 'RKB-214', 'XRD-114', '160', '', '4', '7954012', '1 2',
  '-', 'Y', 'B', 'N', '17920', 'Tolna', 'N'),
 ('2021-09-14', 9, 'Kovács és Társa Bt.', 'Kecskemét', 'NMT-508', '', '45', 'Bérvágás', '102', '7954399', '3', '-',
  'Y', 'B', 'I', '4950', 'Bács-Kiskun', 'N'),
 ('2022-02-21', 6, 'Pápai Hús-Farm Kft.', 'Pápa', 'PZL-031', 'XKT-031', '180', '', '7', '8011020', '4 6',
  'Integra Kft.', 'Y', 'B', 'N', '20340', 'Veszprém', 'I'),
 ('2022-11-03', 13, 'ZD Velké Meziříčí', 'Velké Meziříčí', 'CZ 4411', 'XAB-220', '210', '', '31',
  'INTRA.EU.CZ.2022.0412230', '5', '-', 'Y', 'K', 'N', '23730', 'CZ', 'N'),
 ('2023-05-16', 8, 'Dalmandi Sertéstartó Zrt.', 'Dalmand', 'RKB-214', 'XRD-114', '150', '', '4', '8036610', '1 2',
  '-', 'Y', 'B', 'N', '16800', 'Tolna', 'N'),
 ('2023-06-02', 10, 'Agrár-Sertés Kft.', 'Bóly', 'KDT-770', '', '90', '', '1', '8036722', '3', 'Pig-Hun Zrt.', 'Y',
  'B', 'N', '9990', 'Baranya', 'I');

INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, bervagas) VALUES
 ('2021-03-08', '4', '7954012', 'Dalmandi Sertéstartó Zrt.', 'Dalmand', 100, '2021-03-08', '1', '1 - 100', ''),
 ('2021-03-08', '4', '7954012', 'Dalmandi Sertéstartó Zrt.', 'Dalmand', 60, '2021-03-08', '2', '101 - 160', ''),
 ('2021-09-14', '102', '7954399', 'Kovács és Társa Bt.', 'Kecskemét', 45, '2021-09-14', '3', '1 - 45', 'Bérvágás'),
 ('2022-02-21', '7', '8011020', 'Pápai Hús-Farm Kft.', 'Pápa', 180, '2022-02-21', '4', '1 - 180', ''),
 ('2022-11-04', '31', 'INTRA.EU.CZ.2022.0412230', 'ZD Velké Meziříčí', 'Velké Meziříčí', 210, '2022-11-03', '5',
  '1 - 210', ''),
 ('2023-05-16', '4', '8036610', 'Dalmandi Sertéstartó Zrt.', 'Dalmand', 150, '2023-05-16', '1', '1 - 150', ''),
 ('2023-06-02', '1', '8036722', 'Agrár-Sertés Kft.', 'Bóly', 90, '2023-06-02', '3', '1 - 90', '');

-- Gate and entrance logs: the staff entrance and the clean-zone gate over the last two
-- weeks, and the dirty-zone gates for every delivery before today.
INSERT INTO tszemelyeknev (nev) VALUES
 ('Balogh Péter'), ('Farkas Judit'), ('Horváth Gábor'), ('Kiss Anna'), ('Lakatos Zoltán'),
 ('Molnár Éva'), ('Nagy István'), ('Szabó Katalin'), ('Tóth László'), ('Varga Ildikó');

INSERT INTO tszemelyek (datum, nev, erkezes, tavozas)
SELECT DATE_FORMAT(CURDATE() - INTERVAL (s.seq DIV 5) DAY, '%Y-%m-%d'),
       ELT((s.seq * 3) MOD 10 + 1, 'Balogh Péter', 'Farkas Judit', 'Horváth Gábor', 'Kiss Anna', 'Lakatos Zoltán',
           'Molnár Éva', 'Nagy István', 'Szabó Katalin', 'Tóth László', 'Varga Ildikó'),
       CONCAT(LPAD(6 + s.seq MOD 5, 2, '0'), ':', ELT(s.seq MOD 6 + 1, '00', '10', '20', '30', '40', '50')),
       CONCAT(LPAD(14 + s.seq MOD 5, 2, '0'), ':', ELT((s.seq + 2) MOD 6 + 1, '00', '10', '20', '30', '40', '50'))
FROM seq_0_to_69 s;

INSERT INTO tceg (ceg) VALUES
 ('Hús-Trans Kft.'), ('Frigo-Speed Zrt.'), ('Alföld Logisztika Kft.'), ('Hűtőkocsi Bt.'), ('Meat Express s.r.o.');

INSERT INTO trendszam (rendszam) VALUES
 ('AAB-123'), ('HTK-402'), ('KLM-870'), ('NZS-115'), ('PRT-733'), ('RVX-561'), ('BA 482 KT'), ('TTR-904');

INSERT INTO tisztaovezeti (datum, ceg, rendszam, erkezes, tavozas)
SELECT DATE_FORMAT(CURDATE() - INTERVAL (s.seq DIV 4) DAY, '%Y-%m-%d'),
       ELT(s.seq MOD 5 + 1, 'Hús-Trans Kft.', 'Frigo-Speed Zrt.', 'Alföld Logisztika Kft.', 'Hűtőkocsi Bt.',
           'Meat Express s.r.o.'),
       ELT((s.seq * 3) MOD 8 + 1, 'AAB-123', 'HTK-402', 'KLM-870', 'NZS-115', 'PRT-733', 'RVX-561', 'BA 482 KT',
           'TTR-904'),
       CONCAT(LPAD(5 + (s.seq * 5) MOD 12, 2, '0'), ':', ELT(s.seq MOD 6 + 1, '00', '10', '20', '30', '40', '50')),
       CONCAT(LPAD(6 + (s.seq * 5) MOD 12, 2, '0'), ':', ELT(s.seq MOD 6 + 1, '00', '10', '20', '30', '40', '50'))
FROM seq_0_to_55 s;

INSERT INTO szennyesbelfold (datum, helyseg, rendszam, erkezes, tavozas)
SELECT datum, cim, rendszam, CONCAT(LPAD(ora, 2, '0'), ':', ELT(ID MOD 6 + 1, '00', '10', '20', '30', '40', '50')),
       CONCAT(LPAD(ora + 1 + ID MOD 2, 2, '0'), ':', ELT(ID MOD 6 + 1, '00', '10', '20', '30', '40', '50'))
FROM beszallitasok WHERE orszag = 'B' AND datum < DATE_FORMAT(CURDATE(), '%Y-%m-%d') ORDER BY ID;

INSERT INTO szennyeskulfold (datum, helyseg, rendszam, erkezes, tavozas)
SELECT datum, cim, rendszam, CONCAT(LPAD(ora, 2, '0'), ':', ELT(ID MOD 6 + 1, '00', '10', '20', '30', '40', '50')),
       CONCAT(LPAD(ora + 2, 2, '0'), ':', ELT(ID MOD 6 + 1, '00', '10', '20', '30', '40', '50'))
FROM beszallitasok WHERE orszag = 'K' AND datum < DATE_FORMAT(CURDATE(), '%Y-%m-%d') ORDER BY ID;

-- Today's posting list so far: half of the three latest deliveries, numbered on from 1.
INSERT INTO temp_kiir (ktenyeszto, kcim, kdb, bervagas, sorsz_intra, kod, sorszam)
SELECT p.tenyeszet, p.cim, p.n, p.bervagas, p.sorsz_intra, p.kod, CONCAT(p.upto - p.n + 1, ' - ', p.upto)
FROM (
  SELECT d.*, CAST(d.db AS UNSIGNED) DIV 2 AS n,
         SUM(CAST(d.db AS UNSIGNED) DIV 2) OVER (ORDER BY d.ID) AS upto
  FROM (SELECT * FROM beszallitasok WHERE levagott = 'N' ORDER BY ID DESC LIMIT 3) d
) p
ORDER BY p.ID;
INSERT INTO szamlalo (kulcs, ertek) SELECT 'temp_kiir', COALESCE(SUM(kdb), 0) FROM temp_kiir
  ON DUPLICATE KEY UPDATE ertek = VALUES(ertek);

-- Two half-slaughtered deliveries stay over the weekend.
INSERT INTO temp_hetvege (hkod, htenyeszto, hcim, hdb, hbervagas)
SELECT d.kod, d.tenyeszet, d.cim,
       CAST(CAST(d.db AS UNSIGNED) - COALESCE((SELECT SUM(v.db) FROM vagas v WHERE v.sorsz_intra = d.sorsz_intra), 0)
            AS CHAR),
       d.bervagas
FROM beszallitasok d WHERE d.levagott = 'N' ORDER BY d.ID LIMIT 2;
