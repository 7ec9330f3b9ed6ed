-- Vezérlőpult database. Every table is utf8mb4 with a PAD SPACE, case-insensitive
-- collation: "not yet" rows stored with the empty text are found by a one-blank parameter.
-- Columns the program may write as the empty text are text columns.

CREATE TABLE IF NOT EXISTS login (
  `user`     VARCHAR(100) NOT NULL,
  `password` VARCHAR(255) NOT NULL DEFAULT '',
  `level`    VARCHAR(10)  NOT NULL DEFAULT '',
  PRIMARY KEY (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS chatdb (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `time`     VARCHAR(40)   NOT NULL DEFAULT '',
  `sender`   VARCHAR(100)  NOT NULL DEFAULT '',
  `delim`    VARCHAR(10)   NOT NULL DEFAULT '',
  `receiver` VARCHAR(100)  NOT NULL DEFAULT '',
  `message`  VARCHAR(2000) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS chatuser (
  `id`     INT NOT NULL AUTO_INCREMENT,
  `user`   VARCHAR(100) NOT NULL DEFAULT '',
  `active` VARCHAR(1)   NOT NULL DEFAULT 'N',
  PRIMARY KEY (`id`),
  KEY chatuser_user (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Suppliers: farms for own slaughter and contract-slaughter customers. "Select *" reads
-- the four columns; the key is invisible to it (and to inserts without a column list).
CREATE TABLE IF NOT EXISTS sajatvagas (
  `id`         INT NOT NULL AUTO_INCREMENT INVISIBLE,
  `kod`        VARCHAR(40)  NOT NULL DEFAULT '',
  `beszallito` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg`    VARCHAR(255) NOT NULL DEFAULT '',
  `megye`      VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY sajatvagas_kod (`kod`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS bervagas (
  `id`         INT NOT NULL AUTO_INCREMENT INVISIBLE,
  `kod`        VARCHAR(40)  NOT NULL DEFAULT '',
  `beszallito` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg`    VARCHAR(255) NOT NULL DEFAULT '',
  `megye`      VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY bervagas_kod (`kod`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Live-animal deliveries, one row per lorry-load. The column order is part of the
-- interface: lists read it with "Select *".
CREATE TABLE IF NOT EXISTS beszallitasok (
  `ID`          INT NOT NULL AUTO_INCREMENT,
  `datum`       VARCHAR(10)  NOT NULL DEFAULT '',
  `ora`         INT          NOT NULL DEFAULT 0,
  `tenyeszet`   VARCHAR(255) NOT NULL DEFAULT '',
  `cim`         VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam`    VARCHAR(40)  NOT NULL DEFAULT '',
  `pot`         VARCHAR(40)  NOT NULL DEFAULT '',
  `db`          VARCHAR(20)  NOT NULL DEFAULT '',
  `bervagas`    VARCHAR(20)  NOT NULL DEFAULT '',
  `kod`         VARCHAR(40)  NOT NULL DEFAULT '',
  `sorsz_intra` VARCHAR(100) NOT NULL DEFAULT '',
  `szallas`     VARCHAR(100) NOT NULL DEFAULT '',
  `integrator`  VARCHAR(255) NOT NULL DEFAULT '',
  `levagott`    VARCHAR(1)   NOT NULL DEFAULT 'N',
  `orszag`      VARCHAR(1)   NOT NULL DEFAULT '',
  `ht`          VARCHAR(1)   NOT NULL DEFAULT '',
  `kg`          VARCHAR(40)  NOT NULL DEFAULT '',
  `megye`       VARCHAR(100) NOT NULL DEFAULT '',
  `fert`        VARCHAR(1)   NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY beszallitasok_datum_ora (`datum`, `ora`),
  KEY beszallitasok_levagott (`levagott`, `datum`, `ora`),
  KEY beszallitasok_sorsz (`sorsz_intra`),
  KEY beszallitasok_orszag_datum (`orszag`, `datum`),
  KEY beszallitasok_kod (`kod`),
  -- the year list's orders by supplier and by plate (then date and key), the plate search
  KEY beszallitasok_tenyeszet (`tenyeszet`, `datum`),
  KEY beszallitasok_rendszam (`rendszam`, `datum`),
  -- certified deliveries from infected areas, newest first
  KEY beszallitasok_fert (`fert`, `datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Maintenance fault tickets of the floor plan; a ticket is open while ldatum is ''.
CREATE TABLE IF NOT EXISTS karbantartas (
  `ID`      INT NOT NULL AUTO_INCREMENT,
  `kod`     VARCHAR(40)  NOT NULL DEFAULT '',
  `megnev`  VARCHAR(255) NOT NULL DEFAULT '',
  `hiba`    VARCHAR(500) NOT NULL DEFAULT '',
  `bdatum`  VARCHAR(10)  NOT NULL DEFAULT '',
  `ldatum`  VARCHAR(10)  NOT NULL DEFAULT '',
  `lezarva` VARCHAR(100) NOT NULL DEFAULT '',
  `eltelt`  VARCHAR(20)  NOT NULL DEFAULT '',
  `muvelet` MEDIUMTEXT   NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY karbantartas_ldatum (`ldatum`, `ID`),
  KEY karbantartas_kod (`kod`, `ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Slaughter batches, one or more per delivery, joined to it by sorsz_intra.
CREATE TABLE IF NOT EXISTS vagas (
  `ID`          INT NOT NULL AUTO_INCREMENT,
  `datum`       VARCHAR(10)  NOT NULL DEFAULT '',
  `kod`         VARCHAR(40)  NOT NULL DEFAULT '',
  `sorsz_intra` VARCHAR(100) NOT NULL DEFAULT '',
  `tenyeszet`   VARCHAR(255) NOT NULL DEFAULT '',
  `cim`         VARCHAR(255) NOT NULL DEFAULT '',
  `db`          INT          NOT NULL DEFAULT 0,
  `bdatum`      VARCHAR(10)  NOT NULL DEFAULT '',
  `szallas`     VARCHAR(100) NOT NULL DEFAULT '',
  `sorszam`     VARCHAR(40)  NOT NULL DEFAULT '',
  `bervagas`    VARCHAR(20)  NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY vagas_sorsz_datum (`sorsz_intra`, `datum`),
  KEY vagas_datum (`datum`),
  KEY vagas_kod (`kod`),
  -- head sums of a period read from the index alone (slaughter lists and statistics)
  KEY vagas_datum_db (`datum`, `db`, `sorsz_intra`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Casings processing: the serial counter (one row, ID 1), its containers, the workers who
-- can be named responsible, the slaughter days that went into a container, and the buyers.
CREATE TABLE IF NOT EXISTS belsor (
  `ID`  INT NOT NULL,
  `sor` INT NOT NULL DEFAULT 1,
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A container is open while lezarva is empty, closed while kidatum is empty, then shipped.
-- The serial is unique: closing and shipping must never reach two containers.
CREATE TABLE IF NOT EXISTS belsorsz (
  `ID`           INT NOT NULL AUTO_INCREMENT,
  `sorszam`      VARCHAR(40)  NOT NULL DEFAULT '',
  `kdatum`       VARCHAR(10)  NOT NULL DEFAULT '',
  `tartalom`     VARCHAR(40)  NOT NULL DEFAULT '',
  `tarolo`       VARCHAR(20)  NOT NULL DEFAULT '',
  `lezarva`      VARCHAR(10)  NOT NULL DEFAULT '',
  `fogyaszthato` VARCHAR(10)  NOT NULL DEFAULT '',
  `cimzett`      VARCHAR(255) NOT NULL DEFAULT '',
  `kidatum`      VARCHAR(10)  NOT NULL DEFAULT '',
  `keszito`      VARCHAR(500) NOT NULL DEFAULT '',
  `db`           VARCHAR(40)  NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  UNIQUE KEY belsorsz_sorszam (`sorszam`),
  KEY belsorsz_allapot (`lezarva`, `kidatum`),
  KEY belsorsz_kiszallitva (`kidatum`, `cimzett`),
  KEY belsorsz_cimzett (`cimzett`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS bdolgozo (
  `ID`  INT NOT NULL AUTO_INCREMENT,
  `nev` VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY bdolgozo_nev (`nev`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The same day may be recorded twice for a container; the key tells the two rows apart.
CREATE TABLE IF NOT EXISTS beltetel (
  `id`      INT NOT NULL AUTO_INCREMENT,
  `sorszam` VARCHAR(40) NOT NULL DEFAULT '',
  `tdatum`  VARCHAR(10) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY beltetel_sorszam (`sorszam`, `tdatum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS bvevo (
  `id`    INT NOT NULL AUTO_INCREMENT INVISIBLE,
  `vneve` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY bvevo_vneve (`vneve`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The counter row must exist before the first container is issued.
INSERT IGNORE INTO belsor (`ID`, `sor`) VALUES (1, 1);

-- ATEV by-product consignments: one row per printed commercial document or quick entry.
-- Dates are yyyy-MM-dd text; the weight is kept as typed (kilograms) and summed as a number.
-- The date index holds the summed columns, so the totals of a period never read the rows.
CREATE TABLE IF NOT EXISTS atev (
  `id`        INT NOT NULL AUTO_INCREMENT,
  `datum`     VARCHAR(10)  NOT NULL DEFAULT '',
  `kategoria` VARCHAR(20)  NOT NULL DEFAULT '',
  `suly`      VARCHAR(40)  NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY atev_datum (`datum`, `kategoria`, `suly`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Shops of the order sheet. The key is invisible: the registry's "Select *" shows the name;
-- its list asks for `id` by name to change or delete single rows.
CREATE TABLE IF NOT EXISTS bolt (
  `boltnev` VARCHAR(255) NOT NULL DEFAULT '',
  `id`      INT NOT NULL AUTO_INCREMENT INVISIBLE,
  PRIMARY KEY (`id`),
  KEY bolt_boltnev (`boltnev`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Checks of the electric stunning device. The key is invisible: the log's own columns are
-- what "Select *" shows; the grid asks for `id` by name to delete single rows.
CREATE TABLE IF NOT EXISTS kabito (
  `datum`      VARCHAR(10)  NOT NULL DEFAULT '',
  `frekvencia` VARCHAR(20)  NOT NULL DEFAULT '',
  `feszultseg` VARCHAR(20)  NOT NULL DEFAULT '',
  `aramer`     VARCHAR(20)  NOT NULL DEFAULT '',
  `fenyhang`   VARCHAR(10)  NOT NULL DEFAULT '',
  `kabmertek`  VARCHAR(20)  NOT NULL DEFAULT '',
  `id`         INT NOT NULL AUTO_INCREMENT INVISIBLE,
  PRIMARY KEY (`id`),
  KEY kabito_datum (`datum`, `id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Packaging-material purchases. `kod` is typed text and may repeat (or be empty).
CREATE TABLE IF NOT EXISTS csomagolo (
  `datum`      VARCHAR(10)  NOT NULL DEFAULT '',
  `szamlaszam` VARCHAR(100) NOT NULL DEFAULT '',
  `megnev`     VARCHAR(255) NOT NULL DEFAULT '',
  `mennyiseg`  VARCHAR(40)  NOT NULL DEFAULT '',
  `kod`        VARCHAR(100) NOT NULL DEFAULT '',
  `id`         INT NOT NULL AUTO_INCREMENT INVISIBLE,
  PRIMARY KEY (`id`),
  KEY csomagolo_megnev (`megnev`, `datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Counter rows of read-then-write on shared rows (lockCounter): a transaction that reads a
-- count and writes on it locks its row first ("vagas:" + delivery number, ...). The lock
-- is a write (valtozas), so transactions on two nodes of a Galera cluster conflict too.
CREATE TABLE IF NOT EXISTS szamlalo (
  `kulcs`    VARCHAR(191) NOT NULL,
  `ertek`    BIGINT NOT NULL DEFAULT 0,
  `valtozas` BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (`kulcs`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Gate and entrance logs. The windows list them by day (and arrival); `id` lets a list's
-- navigator delete one of two identical rows and keeps pages of a list apart.
CREATE TABLE IF NOT EXISTS tszemelyek (
  `id`      INT NOT NULL AUTO_INCREMENT,
  `datum`   VARCHAR(10)  NOT NULL DEFAULT '',
  `nev`     VARCHAR(255) NOT NULL DEFAULT '',
  `erkezes` VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas` VARCHAR(20)  NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY tszemelyek_datum_erkezes (`datum`, `erkezes`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS tszemelyeknev (
  `id`  INT NOT NULL AUTO_INCREMENT,
  `nev` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY tszemelyeknev_nev (`nev`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS szennyesbelfold (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `datum`    VARCHAR(10)  NOT NULL DEFAULT '',
  `helyseg`  VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(40)  NOT NULL DEFAULT '',
  `erkezes`  VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas`  VARCHAR(20)  NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY szennyesbelfold_datum_erkezes (`datum`, `erkezes`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS szennyeskulfold (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `datum`    VARCHAR(10)  NOT NULL DEFAULT '',
  `helyseg`  VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(40)  NOT NULL DEFAULT '',
  `erkezes`  VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas`  VARCHAR(20)  NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY szennyeskulfold_datum_erkezes (`datum`, `erkezes`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The clean-zone log lists by day alone (datum, id) and is searched by day and arrival.
CREATE TABLE IF NOT EXISTS tisztaovezeti (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `datum`    VARCHAR(10)  NOT NULL DEFAULT '',
  `ceg`      VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(40)  NOT NULL DEFAULT '',
  `erkezes`  VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas`  VARCHAR(20)  NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY tisztaovezeti_datum (`datum`),
  KEY tisztaovezeti_datum_erkezes (`datum`, `erkezes`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS tceg (
  `id`  INT NOT NULL AUTO_INCREMENT,
  `ceg` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY tceg_ceg (`ceg`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS trendszam (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `rendszam` VARCHAR(40) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY trendszam_rendszam (`rendszam`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The day's slaughter posting list, shared by every workstation until "Törlés" empties it.
-- Read in insertion order (the invisible key). The counter row "temp_kiir" holds the last
-- sequence number handed out.
CREATE TABLE IF NOT EXISTS temp_kiir (
  `id`          INT NOT NULL AUTO_INCREMENT INVISIBLE,
  `ktenyeszto`  VARCHAR(255) NOT NULL DEFAULT '',
  `kcim`        VARCHAR(255) NOT NULL DEFAULT '',
  `kdb`         INT          NOT NULL DEFAULT 0,
  `bervagas`    VARCHAR(20)  NOT NULL DEFAULT '',
  `sorsz_intra` VARCHAR(100) NOT NULL DEFAULT '',
  `kod`         VARCHAR(40)  NOT NULL DEFAULT '',
  `sorszam`     VARCHAR(40)  NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The heads that stay in the pens over the weekend, shared until "Töröl" empties it.
-- Read with "Select *" in insertion order (the invisible key).
CREATE TABLE IF NOT EXISTS temp_hetvege (
  `id`         INT NOT NULL AUTO_INCREMENT INVISIBLE,
  `hkod`       VARCHAR(40)  NOT NULL DEFAULT '',
  `htenyeszto` VARCHAR(255) NOT NULL DEFAULT '',
  `hcim`       VARCHAR(255) NOT NULL DEFAULT '',
  `hdb`        VARCHAR(20)  NOT NULL DEFAULT '',
  `hbervagas`  VARCHAR(20)  NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
