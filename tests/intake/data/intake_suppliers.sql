-- Suppliers for the intake tests: every foreign country code, the two that look foreign
-- but are not ("RO", a lower-case "cz"), household codes on both sides of the limit, a
-- contract code that is not a whole number and a name that needs bound parameters.
INSERT INTO sajatvagas (kod, beszallito, helyseg, megye) VALUES
 ('10', 'Minta Farm Kft.', 'Kisfalu', 'Pest'),
 ('11', 'Brno Agro s.r.o.', 'Brno', 'CZ'),
 ('12', 'Košice Farma a.s.', 'Košice', 'SK'),
 ('13', 'Schweinehof Müller GmbH', 'Leipzig', 'DE'),
 ('14', 'Ferma Poznań Sp. z o.o.', 'Poznań', 'PL'),
 ('15', 'Porc Cluj SRL', 'Cluj', 'RO'),
 ('16', 'Praha Vepř s.r.o.', 'Praha', 'cz'),
 ('17', 'O''Brien \\ Társa Bt.', 'Kecskemét', 'Bács-Kiskun');

INSERT INTO bervagas (kod, beszallito, helyseg, megye) VALUES
 ('100', 'Kovács János', 'Alsóváros', 'Bács-Kiskun'),
 ('101', 'Szabó Péter', 'Felsőfalu', 'Pest'),
 ('B12', 'Hibás Kódú Bt.', 'Valahol', 'Pest');
