-- Deliveries and slaughter batches with worked results for the lists and statistics.
-- Serial "S-8" belongs to two deliveries (#8 and #11); batch 10 ("NOPE") has no delivery.
-- Batch IDs do not follow the dates: 2021-02-12 was recorded before 2021-02-11, and
-- 2023-05-16 before 2023-05-03.
INSERT INTO beszallitasok (ID, datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, sorsz_intra, szallas,
                           integrator, levagott, orszag, ht, kg, megye, fert) VALUES
 (1, '2019-03-05', 8, 'Alma Kft.', 'Bóly', 'ABC-123', 'XRD-100', '100', '', 'K1', 'S-1', '1', '-', 'Y', 'B', 'N',
  '11000', 'Baranya', 'N'),
 (2, '2021-02-10', 7, 'Béta Farm Kft.', 'Pápa', 'ABD-200', 'XRD-200', '80', '', 'K2', 'S-2', '2', 'Integra Zrt.',
  'Y', 'B', 'N', '9000', 'Veszprém', 'I'),
 (3, '2021-02-10', 9, 'Alma Kft.', 'Bóly', 'XYZ-999', 'XRD-100', '120', 'Bérvágás', 'K1', 'S-3', '1', '-', 'Y',
  'B', 'I', '13000', 'Baranya', 'N'),
 (4, '2021-05-20', 6, 'Cseh Agro s.r.o.', 'Brno', 'AB-1234', '', '60', '', 'K3', 'INTRA.EU.CZ.1', '3', '-', 'Y',
  'K', 'N', '6500', 'CZ', 'I'),
 (5, '2021-05-20', 11, 'Dél Kft.', 'Bóly', 'CDE-321', '', '50', 'Bérvágás', 'K4', 'S-5', '1', '-', 'Y', 'B', 'N',
  '5500', 'Baranya', 'N'),
 (6, '2022-01-03', 10, 'Alma Kft.', 'Kisfalu', 'ABC-123', '', '90', '', 'K1', 'S-6', '2', '-', 'N', 'B', 'N', '',
  'Tolna', 'I'),
 (7, '2023-05-02', 8, 'Béta Farm Kft.', 'Pápa', 'ABD-200', '', '70', '', 'K2', 'S-7', '1', '-', 'Y', 'B', 'N',
  '7700', 'Veszprém', 'N'),
 (8, '2023-05-15', 9, 'Alma Kft.', 'Bóly', 'ABC-123', '', '40', '', 'K1', 'S-8', '1', '-', 'Y', 'B', 'N', '4400',
  'Baranya', 'N'),
 (9, '2023-05-15', 7, 'Gamma Bt.', 'Abony', 'GGG-111', '', '30', '', 'K5', 'S-9', '1', 'Integra Zrt.', 'Y', 'B',
  'N', '', 'Pest', 'N'),
 (10, '2023-05-31', 12, 'Dél Kft.', 'Bóly', 'CDE-321', '', '20', 'Bérvágás', 'K4', 'S-10', '1', '-', 'Y', 'B', 'I',
  '', 'Baranya', 'N'),
 (11, '2023-06-01', 7, 'Alma Kft.', 'Bóly', 'ABC-123', '', '25', '', 'K1', 'S-8', '1', '-', 'N', 'B', 'N', '',
  'Baranya', 'N');

INSERT INTO vagas (ID, datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, bervagas) VALUES
 (1, '2019-03-06', 'K1', 'S-1', 'Alma Kft.', 'Bóly', 100, '2019-03-05', '1', '1 - 100', ''),
 (2, '2021-02-11', 'K2', 'S-2', 'Béta Farm Kft.', 'Pápa', 80, '2021-02-10', '2', '1 - 80', ''),
 (3, '2021-02-12', 'K1', 'S-3', 'Alma Kft.', 'Bóly', 60, '2021-02-10', '1', '1 - 60', 'Bérvágás'),
 (4, '2021-02-11', 'K1', 'S-3', 'Alma Kft.', 'Bóly', 60, '2021-02-10', '1', '81 - 140', 'Bérvágás'),
 (5, '2021-05-21', 'K3', 'INTRA.EU.CZ.1', 'Cseh Agro s.r.o.', 'Brno', 60, '2021-05-20', '3', '1 - 60', ''),
 (6, '2021-05-21', 'K4', 'S-5', 'Dél Kft.', 'Bóly', 50, '2021-05-20', '1', '61 - 110', 'Bérvágás'),
 (7, '2023-05-16', 'K1', 'S-8', 'Alma Kft.', 'Bóly', 40, '2023-05-15', '1', '1 - 40', ''),
 (8, '2023-05-03', 'K2', 'S-7', 'Béta Farm Kft.', 'Pápa', 70, '2023-05-02', '1', '1 - 70', ''),
 (9, '2023-05-16', 'K5', 'S-9', 'Gamma Bt.', 'Abony', 30, '2023-05-15', '1', '41 - 70', ''),
 (10, '2023-05-03', 'K9', 'NOPE', 'Ismeretlen', 'Sehol', 15, '2023-05-02', '1', '71 - 85', ''),
 (11, '2023-06-01', 'K4', 'S-10', 'Dél Kft.', 'Bóly', 20, '2023-05-31', '1', '1 - 20', 'Bérvágás');
