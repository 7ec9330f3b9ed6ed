-- The tables as the old system made them: the columns the program's windows read and write,
-- the auto-increment row numbers they rely on, and nothing else (no added keys, no indexes,
-- no counter table).

CREATE TABLE login (
  `user`     VARCHAR(100) NOT NULL,
  `password` VARCHAR(255) NOT NULL DEFAULT '',
  `level`    VARCHAR(10)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE chatdb (
  `id`       INT NOT NULL AUTO_INCREMENT,
  `time`     VARCHAR(40)   NOT NULL DEFAULT '',
  `sender`   VARCHAR(100)  NOT NULL DEFAULT '',
  `delim`    VARCHAR(10)   NOT NULL DEFAULT '',
  `receiver` VARCHAR(100)  NOT NULL DEFAULT '',
  `message`  VARCHAR(2000) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE chatuser (
  `user`   VARCHAR(100) NOT NULL DEFAULT '',
  `active` VARCHAR(1)   NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE sajatvagas (
  `kod`        VARCHAR(40)  NOT NULL DEFAULT '',
  `beszallito` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg`    VARCHAR(255) NOT NULL DEFAULT '',
  `megye`      VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE bervagas (
  `kod`        VARCHAR(40)  NOT NULL DEFAULT '',
  `beszallito` VARCHAR(255) NOT NULL DEFAULT '',
  `helyseg`    VARCHAR(255) NOT NULL DEFAULT '',
  `megye`      VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE beszallitasok (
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
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE karbantartas (
  `ID`      INT NOT NULL AUTO_INCREMENT,
  `kod`     VARCHAR(40)  NOT NULL DEFAULT '',
  `megnev`  VARCHAR(255) NOT NULL DEFAULT '',
  `hiba`    VARCHAR(500) NOT NULL DEFAULT '',
  `bdatum`  VARCHAR(10)  NOT NULL DEFAULT '',
  `ldatum`  VARCHAR(10)  NOT NULL DEFAULT '',
  `lezarva` VARCHAR(100) NOT NULL DEFAULT '',
  `eltelt`  VARCHAR(20)  NOT NULL DEFAULT '',
  `muvelet` MEDIUMTEXT   NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE vagas (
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
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE belsor (
  `ID`  INT NOT NULL,
  `sor` INT NOT NULL DEFAULT 1
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE belsorsz (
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
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE bdolgozo (
  `ID`  INT NOT NULL AUTO_INCREMENT,
  `nev` VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE beltetel (
  `sorszam` VARCHAR(40) NOT NULL DEFAULT '',
  `tdatum`  VARCHAR(10) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE bvevo (
  `vneve` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE atev (
  `datum`     VARCHAR(10)  NOT NULL DEFAULT '',
  `kategoria` VARCHAR(20)  NOT NULL DEFAULT '',
  `suly`      VARCHAR(40)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE bolt (
  `boltnev` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE kabito (
  `datum`      VARCHAR(10)  NOT NULL DEFAULT '',
  `frekvencia` VARCHAR(20)  NOT NULL DEFAULT '',
  `feszultseg` VARCHAR(20)  NOT NULL DEFAULT '',
  `aramer`     VARCHAR(20)  NOT NULL DEFAULT '',
  `fenyhang`   VARCHAR(10)  NOT NULL DEFAULT '',
  `kabmertek`  VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE csomagolo (
  `datum`      VARCHAR(10)  NOT NULL DEFAULT '',
  `szamlaszam` VARCHAR(100) NOT NULL DEFAULT '',
  `megnev`     VARCHAR(255) NOT NULL DEFAULT '',
  `mennyiseg`  VARCHAR(40)  NOT NULL DEFAULT '',
  `kod`        VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE tszemelyek (
  `datum`   VARCHAR(10)  NOT NULL DEFAULT '',
  `nev`     VARCHAR(255) NOT NULL DEFAULT '',
  `erkezes` VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas` VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE tszemelyeknev (
  `nev` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE szennyesbelfold (
  `datum`    VARCHAR(10)  NOT NULL DEFAULT '',
  `helyseg`  VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(40)  NOT NULL DEFAULT '',
  `erkezes`  VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas`  VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE szennyeskulfold (
  `datum`    VARCHAR(10)  NOT NULL DEFAULT '',
  `helyseg`  VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(40)  NOT NULL DEFAULT '',
  `erkezes`  VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas`  VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE tisztaovezeti (
  `datum`    VARCHAR(10)  NOT NULL DEFAULT '',
  `ceg`      VARCHAR(255) NOT NULL DEFAULT '',
  `rendszam` VARCHAR(40)  NOT NULL DEFAULT '',
  `erkezes`  VARCHAR(20)  NOT NULL DEFAULT '',
  `tavozas`  VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE tceg (
  `ceg` VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE trendszam (
  `rendszam` VARCHAR(40) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE temp_kiir (
  `ktenyeszto`  VARCHAR(255) NOT NULL DEFAULT '',
  `kcim`        VARCHAR(255) NOT NULL DEFAULT '',
  `kdb`         INT          NOT NULL DEFAULT 0,
  `bervagas`    VARCHAR(20)  NOT NULL DEFAULT '',
  `sorsz_intra` VARCHAR(100) NOT NULL DEFAULT '',
  `kod`         VARCHAR(40)  NOT NULL DEFAULT '',
  `sorszam`     VARCHAR(40)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE temp_hetvege (
  `hkod`       VARCHAR(40)  NOT NULL DEFAULT '',
  `htenyeszto` VARCHAR(255) NOT NULL DEFAULT '',
  `hcim`       VARCHAR(255) NOT NULL DEFAULT '',
  `hdb`        VARCHAR(20)  NOT NULL DEFAULT '',
  `hbervagas`  VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
