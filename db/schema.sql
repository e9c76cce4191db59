-- A new, empty database at schema version "0.0.0".
-- Codes are short texts typed by the user; the five detail tables of a person
-- are keyed by an integer the database assigns. Relations between tables are
-- kept by the program itself, so there are no foreign keys here.
BEGIN TRANSACTION;

CREATE TABLE persone (
  idpers          VARCHAR(50) NOT NULL PRIMARY KEY,
  cognome         VARCHAR(100),
  nome            VARCHAR(100),
  genere          VARCHAR(20),
  statocivile     VARCHAR(20),
  nazionalita     VARCHAR(50),
  luogodinascita  VARCHAR(100),
  datadinascita   DATE,
  codicefiscale   VARCHAR(20),
  indirizzo       VARCHAR(255),
  citta           VARCHAR(100),
  provincia       VARCHAR(50),
  cap             VARCHAR(10),
  stato           VARCHAR(50),
  telefonocasa    VARCHAR(30),
  telefonomobile  VARCHAR(30),
  telefonolavoro  VARCHAR(30),
  emaillavoro     VARCHAR(100),
  emailpersonale  VARCHAR(100),
  note            TEXT,
  commenti        TEXT,
  attivo          INTEGER
);

CREATE TABLE gruppiconoscenze (
  gruppo VARCHAR(100) NOT NULL PRIMARY KEY
);

CREATE TABLE conoscenze (
  idconosc              VARCHAR(50) NOT NULL PRIMARY KEY,
  descrizioneconoscenza VARCHAR(255),
  noteconoscenza        TEXT,
  gruppoconoscenza      VARCHAR(100)
);

CREATE TABLE mansioni (
  idmansione          VARCHAR(50) NOT NULL PRIMARY KEY,
  descrizionemansione VARCHAR(255),
  obiettivi           TEXT,
  responsabilita      TEXT,
  compiti             TEXT
);

CREATE TABLE mansioniconoscenze (
  idmansione VARCHAR(50) NOT NULL,
  idconosc   VARCHAR(50) NOT NULL,
  PRIMARY KEY (idmansione, idconosc)
);

CREATE TABLE mansionipersone (
  idpers     VARCHAR(50) NOT NULL,
  idmansione VARCHAR(50) NOT NULL,
  PRIMARY KEY (idpers, idmansione)
);

CREATE TABLE conoscenzepersone (
  idpers   VARCHAR(50) NOT NULL,
  idconosc VARCHAR(50) NOT NULL,
  presente INTEGER,
  giudizio VARCHAR(255),
  scadenza DATE,
  commenti TEXT,
  PRIMARY KEY (idpers, idconosc)
);

CREATE TABLE statocorsi (
  stato VARCHAR(50) NOT NULL PRIMARY KEY
);

CREATE TABLE corsi (
  idcorso         VARCHAR(50) NOT NULL PRIMARY KEY,
  titolo          VARCHAR(255),
  idcoordinatore  VARCHAR(50),
  docente         VARCHAR(100),
  ente            VARCHAR(100),
  costo           DOUBLE,
  stato           VARCHAR(50),
  durata          VARCHAR(50),
  datainizioprev  DATE,
  datafineprev    DATE,
  datainizioeff   DATE,
  datafineeff     DATE,
  descrizione     TEXT,
  commenti        TEXT,
  tipologia       VARCHAR(100),
  idrichiestoda   VARCHAR(50),
  ultimarevisione INTEGER
);

CREATE TABLE corsipersone (
  idcorso            VARCHAR(50) NOT NULL,
  idpers             VARCHAR(50) NOT NULL,
  valutazionealunno  TEXT,
  valutazionedocente TEXT,
  commenti           TEXT,
  PRIMARY KEY (idcorso, idpers)
);

CREATE TABLE corsiconoscenze (
  idcorso  VARCHAR(50) NOT NULL,
  idconosc VARCHAR(50) NOT NULL,
  PRIMARY KEY (idcorso, idconosc)
);

CREATE TABLE lavori (
  id              INTEGER PRIMARY KEY AUTOINCREMENT,
  idpers          VARCHAR(50) NOT NULL,
  datainizio      DATE,
  datafine        DATE,
  titolo          VARCHAR(255),
  contratto       VARCHAR(100),
  tipologialavoro VARCHAR(100),
  luogo           VARCHAR(100),
  unita           VARCHAR(100),
  commenti        TEXT
);

CREATE TABLE esperienze (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  idpers   VARCHAR(50) NOT NULL,
  dal      DATE,
  al       DATE,
  titolo   VARCHAR(255),
  azienda  VARCHAR(255),
  commenti TEXT
);

CREATE TABLE istruzione (
  id               INTEGER PRIMARY KEY AUTOINCREMENT,
  idpers           VARCHAR(50) NOT NULL,
  livello          VARCHAR(100),
  istituto         VARCHAR(255),
  specializzazione VARCHAR(255),
  anno             VARCHAR(20),
  votazione        VARCHAR(50),
  commenti         TEXT
);

CREATE TABLE supervisori (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  idpers        VARCHAR(50) NOT NULL,
  idsupervisore VARCHAR(50),
  relazione     VARCHAR(255),
  commenti      TEXT
);

CREATE TABLE sottoposti (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  idpers       VARCHAR(50) NOT NULL,
  idsottoposto VARCHAR(50),
  relazione    VARCHAR(255),
  commenti     TEXT
);

CREATE TABLE info (
  info   VARCHAR(50) NOT NULL PRIMARY KEY,
  valore VARCHAR(255)
);

INSERT INTO info (info, valore) VALUES ('versione', '0.0.0');

INSERT INTO statocorsi (stato) VALUES ('Da pianificare');
INSERT INTO statocorsi (stato) VALUES ('Pianificato');
INSERT INTO statocorsi (stato) VALUES ('In corso');
INSERT INTO statocorsi (stato) VALUES ('Concluso');
INSERT INTO statocorsi (stato) VALUES ('Sospeso');
INSERT INTO statocorsi (stato) VALUES ('Annullato');

COMMIT;
