-- The shared database.
--
-- Texts are UTF-8 without padding. DATE is 'YYYY-MM-DD' and DATETIME 'YYYY-MM-DD HH:MM:SS' in local time; the
-- empty date is '', and NULL means the same. LOGICAL is 0 or 1. A row is never removed by ordinary work, only
-- marked in `deleted`. Its rowid is its record number, so the file must never be vacuumed. Large fields stand
-- last, so that lists can be read without touching them.
--
-- The folder may be a network share, where each page read is a round trip. The indexes of the company's
-- tables therefore hold live rows only, with `deleted` among their fields, so that whatever a list or an
-- aggregate asks of them they answer without reading the table. A text index is a virtual table that
-- indexes the table's own texts without storing them again, which the program keeps in step with every write.
-- The user version of the file counts the program's commits beside the header's count of every commit, so that
-- a commit of a program that does not keep the text indexes shows.
-- The structure check brings an existing database's indexes to these.

-- The container's own objects. The property of the first is the container's comment, a tag string.
CREATE TABLE DBC_CATALOGUE (
    deleted    LOGICAL DEFAULT 0,
    objectid   INTEGER DEFAULT 0,
    objecttype TEXT    DEFAULT '',
    objectname TEXT    DEFAULT '',
    property   TEXT    DEFAULT '',
    code       TEXT    DEFAULT ''
);
INSERT INTO DBC_CATALOGUE (objectid, objecttype, objectname, property, code) VALUES
    (1, 'Database', 'Database', '</DB VER>1.00<DB VER/>', ''),
    (2, 'Database', 'TransactionLog', '', ''),
    (3, 'Database', 'StoredProceduresSource', '', 'ZEMBTARIFF stored procedures: the programs enforce every rule.'),
    (4, 'Database', 'StoredProceduresObject', '', 'ZEMBTARIFF stored procedures: the programs enforce every rule.'),
    (5, 'Database', 'StoredProceduresDependencies', '', '');

-- One row for each tariff.
CREATE TABLE ZQ_TARIFFS (
    deleted       LOGICAL  DEFAULT 0,
    respondent_id INTEGER  DEFAULT 0,
    tariff_id     INTEGER  DEFAULT 0,
    tariff_title  TEXT     DEFAULT '',
    prog_code     TEXT     DEFAULT '',
    tariff_status INTEGER  DEFAULT 0,    -- Encoded with the two ids.
    tariff_type   INTEGER  DEFAULT 0,
    t_stamp       DATETIME DEFAULT '',   -- When the status last changed.
    misc_other    TEXT     DEFAULT ''
);
CREATE INDEX ZQ_TARIFFS_tariff ON ZQ_TARIFFS (respondent_id, tariff_id, deleted) WHERE NOT deleted;

-- One row for each filing.
CREATE TABLE ZQ_REVISIONS (
    deleted            LOGICAL  DEFAULT 0,
    respondent_id      INTEGER  DEFAULT 0,
    tariff_id          INTEGER  DEFAULT 0,
    revision_id        INTEGER  DEFAULT 0,
    revision_title     TEXT     DEFAULT '',
    submission_type    INTEGER  DEFAULT 0,    -- A sub_id of ZQ_S0_SUB_TYPES.
    revision_status    INTEGER  DEFAULT 0,
    avail_options      TEXT     DEFAULT '',   -- "A,B".
    option_approved    TEXT     DEFAULT '',
    poc_name           TEXT     DEFAULT '',
    poc_phone          TEXT     DEFAULT '',
    poc_email          TEXT     DEFAULT '',
    auth_name          TEXT     DEFAULT '',
    auth_title         TEXT     DEFAULT '',
    signer_email       TEXT     DEFAULT '',
    submitted          DATETIME DEFAULT '',
    assoc_rev          INTEGER  DEFAULT 0,    -- The earlier filing that this one refers to.
    ZEMB_docket        TEXT     DEFAULT '',
    ZEMB_docket_date   DATETIME DEFAULT '',
    ZEMB_response      TEXT     DEFAULT '',
    ZEMB_response_date DATETIME DEFAULT '',   -- ZEMB's last change to the filing.
    ZEMB_order         TEXT     DEFAULT '',
    issuance_date      DATE     DEFAULT '',
    ZEMBdone           DATETIME DEFAULT '',
    fielddone          DATETIME DEFAULT '',   -- When this program applied the response.
    sect_gen_status    TEXT(2)  DEFAULT '',
    ap_date            DATETIME DEFAULT '',
    misc_other         TEXT     DEFAULT '',   -- A tag string.
    filing_comment     TEXT     DEFAULT '',
    ZEMB_comments      TEXT     DEFAULT ''
);
CREATE INDEX ZQ_REVISIONS_filing ON ZQ_REVISIONS (respondent_id, tariff_id, revision_id, deleted)
    WHERE NOT deleted;

-- Every accepted version of every section, and the working copy of a tariff not yet baselined.
CREATE TABLE ZQ_APPROVED (
    deleted        LOGICAL  DEFAULT 0,
    respondent_id  INTEGER  DEFAULT 0,
    tariff_id      INTEGER  DEFAULT 0,
    rev_id         INTEGER  DEFAULT 0,    -- The filing that made the version effective; 0 for the baseline.
    sect_id        INTEGER  DEFAULT 0,    -- Shared by all versions of a section.
    option_letter  TEXT     DEFAULT '',
    parent_id      INTEGER  DEFAULT 0,    -- 0 at the top level.
    sect_level     INTEGER  DEFAULT 0,
    sect_num       TEXT     DEFAULT '',   -- "1.2.10.", or "Title Page".
    sect_alt_num   TEXT     DEFAULT '',   -- The company's own number.
    sect_title     TEXT     DEFAULT '',
    tree_str       TEXT     DEFAULT '',   -- The ids from the root down, five digits and a backslash each.
    spec_type      TEXT     DEFAULT '',   -- "C" for the title page.
    sect_status    INTEGER  DEFAULT 0,
    effective_date DATE     DEFAULT '',   -- The first day in force; empty: from the beginning.
    retired_date   DATE     DEFAULT '',   -- The first day no longer in force; empty: open-ended.
    apply_ord      INTEGER  DEFAULT 0,    -- Among versions of one effective date the highest is in force.
    issuance_date  DATE     DEFAULT '',
    ZEMB_order     TEXT     DEFAULT '',
    user_text      TEXT(10) DEFAULT '',
    priv_cat       TEXT(1)  DEFAULT '',
    image_id       INTEGER  DEFAULT 0,    -- A row of ZQ_SECT_FILES; 0 for none.
    sect_author    TEXT     DEFAULT '',
    locked_by      TEXT     DEFAULT '',   -- Who is editing, since t_stamp.
    t_stamp        DATETIME DEFAULT '',
    fielddone      DATETIME DEFAULT '',   -- When this program applied ZEMB's change.
    stat_done      DATETIME DEFAULT '',
    misc_other     TEXT     DEFAULT '',   -- A tag string.
    sect_plain     TEXT     DEFAULT '',   -- The body as plain text, for searching and comparing.
    sect_text      BLOB     DEFAULT x''   -- The body as RTF.
);
-- What a tree of the tariff shows of the versions in force on a day. Those without a retired date stand
-- together at the end, so the versions in force are one range.
CREATE INDEX ZQ_APPROVED_outline ON ZQ_APPROVED (respondent_id, tariff_id,
    iif(ifnull(retired_date, '') = '', 'open', retired_date), effective_date, sect_id, parent_id, sect_num,
    sect_alt_num, sect_title, tree_str, spec_type, retired_date, deleted) WHERE NOT deleted;
-- The same versions as places only, for a tree that reads its branches when they are opened: a third of the
-- size of the outlines.
CREATE INDEX ZQ_APPROVED_places ON ZQ_APPROVED (respondent_id, tariff_id,
    iif(ifnull(retired_date, '') = '', 'open', retired_date), effective_date, sect_id, parent_id, spec_type,
    retired_date, deleted) WHERE NOT deleted;
-- What the outline shows, by parent, so that the sections below one are neighbours.
CREATE INDEX ZQ_APPROVED_branch ON ZQ_APPROVED (respondent_id, tariff_id, parent_id,
    iif(ifnull(retired_date, '') = '', 'open', retired_date), effective_date, sect_id, sect_num, sect_alt_num,
    sect_title, tree_str, spec_type, retired_date, deleted) WHERE NOT deleted;
-- A subtree is a range of paths, once the root that some paths carry twice is taken once.
CREATE INDEX ZQ_APPROVED_tree ON ZQ_APPROVED (respondent_id, tariff_id,
    replace(tree_str, '00000\00000\', '00000\'), tree_str, sect_id, deleted) WHERE NOT deleted;
-- With the dates in the index, finding a section's version in force on a day reads only the index; it also
-- gives the highest id of a tariff. Made last, so that it serves where the others would serve as well, being
-- the smallest.
CREATE INDEX ZQ_APPROVED_PKEY ON ZQ_APPROVED (respondent_id, tariff_id, sect_id, retired_date, effective_date,
    deleted) WHERE NOT deleted;
-- What applying an answer reads of the versions of each section it reaches, to date them anew: the versions of
-- one section are neighbours, and so are those of neighbouring sections.
CREATE INDEX ZQ_APPROVED_dating ON ZQ_APPROVED (respondent_id, tariff_id, sect_id, rev_id, option_letter,
    parent_id, tree_str, effective_date, retired_date, apply_ord, deleted) WHERE NOT deleted;
-- Every run of three letters, without regard to case, and the fields it stands in: the rows that may hold a
-- text. The body and the short fields have an index each, since a new number must not index the body anew;
-- the body's, of one field, need not say which field, which makes it a third of the size. Deleted rows stay
-- in them, since the search reads the table for what they find.
CREATE VIRTUAL TABLE ZQ_APPROVED_text USING fts5(sect_plain,
    content='ZQ_APPROVED', tokenize='trigram', detail='none', columnsize=0);
CREATE VIRTUAL TABLE ZQ_APPROVED_labels USING fts5(sect_title, sect_num, sect_alt_num,
    content='ZQ_APPROVED', tokenize='trigram', detail='column', columnsize=0);

-- The section versions proposed in filings: at most one for each filing, section and option.
CREATE TABLE ZQ_UNDER_REVISION (
    deleted        LOGICAL  DEFAULT 0,
    respondent_id  INTEGER  DEFAULT 0,
    tariff_id      INTEGER  DEFAULT 0,
    revision_id    INTEGER  DEFAULT 0,
    sect_rev_type  TEXT     DEFAULT '',   -- How the section entered the filing.
    linked_rev     INTEGER  DEFAULT 0,
    linked_sect    INTEGER  DEFAULT 0,
    linked_opt     TEXT     DEFAULT '',
    updated_sect   DATETIME DEFAULT '',
    docket         TEXT     DEFAULT '',
    sect_id        INTEGER  DEFAULT 0,    -- Shared by all versions of a section.
    option_letter  TEXT     DEFAULT '',
    parent_id      INTEGER  DEFAULT 0,    -- 0 at the top level.
    sect_level     INTEGER  DEFAULT 0,
    sect_num       TEXT     DEFAULT '',   -- "1.2.10.", or "Title Page".
    sect_alt_num   TEXT     DEFAULT '',   -- The company's own number.
    sect_title     TEXT     DEFAULT '',
    tree_str       TEXT     DEFAULT '',   -- The ids from the root down, five digits and a backslash each.
    spec_type      TEXT     DEFAULT '',   -- "C" for the title page.
    sect_status    INTEGER  DEFAULT 0,
    effective_date DATE     DEFAULT '',   -- The first day in force; empty: from the beginning.
    retired_date   DATE     DEFAULT '',   -- The first day no longer in force; empty: open-ended.
    apply_ord      INTEGER  DEFAULT 0,    -- Among versions of one effective date the highest is in force.
    issuance_date  DATE     DEFAULT '',
    ZEMB_order     TEXT     DEFAULT '',
    user_text      TEXT(10) DEFAULT '',
    priv_cat       TEXT(1)  DEFAULT '',
    image_id       INTEGER  DEFAULT 0,    -- A row of ZQ_SECT_FILES; 0 for none.
    sect_author    TEXT     DEFAULT '',
    locked_by      TEXT     DEFAULT '',   -- Who is editing, since t_stamp.
    t_stamp        DATETIME DEFAULT '',
    fielddone      DATETIME DEFAULT '',   -- When this program applied ZEMB's change.
    stat_done      DATETIME DEFAULT '',
    misc_other     TEXT     DEFAULT '',   -- A tag string.
    sect_plain     TEXT     DEFAULT '',   -- The body as plain text, for searching and comparing.
    sect_text      BLOB     DEFAULT x''   -- The body as RTF.
);
CREATE INDEX ZQ_UNDER_REVISION_filing ON ZQ_UNDER_REVISION (respondent_id, tariff_id, revision_id, sect_id,
    deleted) WHERE NOT deleted;
CREATE INDEX ZQ_UNDER_REVISION_section ON ZQ_UNDER_REVISION (respondent_id, tariff_id, sect_id, deleted)
    WHERE NOT deleted;
-- The decided sections, and what applying an answer reads of them to find the cancellations that stand.
CREATE INDEX ZQ_UNDER_REVISION_decided ON ZQ_UNDER_REVISION (respondent_id, tariff_id, sect_status, revision_id,
    fielddone, sect_rev_type, sect_id, effective_date, deleted) WHERE NOT deleted;
CREATE VIRTUAL TABLE ZQ_UNDER_REVISION_text USING fts5(sect_plain,
    content='ZQ_UNDER_REVISION', tokenize='trigram', detail='none', columnsize=0);
CREATE VIRTUAL TABLE ZQ_UNDER_REVISION_labels USING fts5(sect_title, sect_num, sect_alt_num,
    content='ZQ_UNDER_REVISION', tokenize='trigram', detail='column', columnsize=0);

-- Section versions that no operation adds or reads; upgrades keep its structure in step.
CREATE TABLE ZQ_HISTORY (
    deleted       LOGICAL  DEFAULT 0,
    respondent_id INTEGER  DEFAULT 0,
    tariff_id     INTEGER  DEFAULT 0,
    sect_id       INTEGER  DEFAULT 0,
    sect_num      TEXT     DEFAULT '',
    sect_title    TEXT     DEFAULT '',
    user_text     TEXT(10) DEFAULT '',
    image_id      INTEGER  DEFAULT 0
);

-- The attachments of filings.
CREATE TABLE ZQ_REVISION_ATTACH (
    deleted          LOGICAL  DEFAULT 0,
    respondent_id    INTEGER  DEFAULT 0,
    tariff_id        INTEGER  DEFAULT 0,
    revision_id      INTEGER  DEFAULT 0,
    file_id          INTEGER  DEFAULT 0,
    r_att_id         INTEGER  DEFAULT 0,    -- The definition that asked for the row; 0 when the user added it.
    r_isrequired     LOGICAL  DEFAULT 0,
    r_okwaive        LOGICAL  DEFAULT 0,
    inc_comment      TEXT     DEFAULT '',
    inc_filename     TEXT     DEFAULT '',
    inc_fullfilename TEXT     DEFAULT '',
    inc_time_loaded  DATETIME DEFAULT '',   -- Empty while no file is loaded.
    priv_cat         TEXT(1)  DEFAULT '',
    inc_rawdata      BLOB     DEFAULT x''
);
CREATE INDEX ZQ_REVISION_ATTACH_filing ON ZQ_REVISION_ATTACH (respondent_id, tariff_id, revision_id, deleted)
    WHERE NOT deleted;
CREATE INDEX ZQ_REVISION_ATTACH_file ON ZQ_REVISION_ATTACH (respondent_id, tariff_id, file_id, deleted)
    WHERE NOT deleted;

-- Whole files linked to section versions.
CREATE TABLE ZQ_SECT_FILES (
    deleted       LOGICAL  DEFAULT 0,
    respondent_id INTEGER  DEFAULT 0,
    tariff_id     INTEGER  DEFAULT 0,
    image_id      INTEGER  DEFAULT 0,
    file_name     TEXT(200) DEFAULT '',
    misc_other    TEXT     DEFAULT '',
    file_data     BLOB     DEFAULT x''
);
CREATE INDEX ZQ_SECT_FILES_rid ON ZQ_SECT_FILES (respondent_id);
CREATE INDEX ZQ_SECT_FILES_tid ON ZQ_SECT_FILES (tariff_id);
CREATE INDEX ZQ_SECT_FILES_imageid ON ZQ_SECT_FILES (image_id);

-- Option items of a tariff; company 0 and tariff 0 hold the global ones.
CREATE TABLE ZQ_GEN_OPTIONS (
    deleted       LOGICAL  DEFAULT 0,
    respondent_id INTEGER  DEFAULT 0,
    tariff_id     INTEGER  DEFAULT 0,
    opt_item      TEXT(20) DEFAULT '',
    opt_misc      TEXT     DEFAULT ''    -- A tag string.
);

-- The id counters. Despite its name this is the company's own data.
CREATE TABLE ZQ_S0_ID_ASSIGN (
    deleted       LOGICAL  DEFAULT 0,
    respondent_id INTEGER  DEFAULT 0,
    tariff_id     INTEGER  DEFAULT 0,
    ref_str       TEXT(32) DEFAULT '',   -- "SECTION" or "ATTACHMENT".
    next_id       INTEGER  DEFAULT 0
);
CREATE INDEX ZQ_S0_ID_ASSIGN_PKEY ON ZQ_S0_ID_ASSIGN (respondent_id, tariff_id, ref_str, deleted)
    WHERE NOT deleted;

-- The companies. This table and the following ones are delivered by ZEMB.
CREATE TABLE ZQ_S0_RESPONDENT_ID (
    deleted         LOGICAL  DEFAULT 0,
    respondent_id   INTEGER  DEFAULT 0,
    respondent_name TEXT     DEFAULT '',
    prog_code       TEXT     DEFAULT '',
    ZQregion        TEXT     DEFAULT ''
);
CREATE INDEX ZQ_S0_RESPONDENT_ID_R_ID ON ZQ_S0_RESPONDENT_ID (respondent_id);

-- The tariff programs.
CREATE TABLE ZQ_S0_PROGRAMS (
    deleted   LOGICAL  DEFAULT 0,
    prog_code TEXT     DEFAULT '',
    prog_desc TEXT     DEFAULT ''
);

-- The filing types.
CREATE TABLE ZQ_S0_SUB_TYPES (
    deleted   LOGICAL  DEFAULT 0,
    sub_id    INTEGER  DEFAULT 0,
    prog_code TEXT     DEFAULT '',   -- The codes of all programs that the type serves.
    sub_title TEXT     DEFAULT '',
    sub_desc  TEXT     DEFAULT '',
    sortseq   INTEGER  DEFAULT 0,
    is_init   LOGICAL  DEFAULT 0,
    is_new    LOGICAL  DEFAULT 0,
    is_motion LOGICAL  DEFAULT 0,
    is_wdraw  LOGICAL  DEFAULT 0,
    is_comply LOGICAL  DEFAULT 0,
    is_report LOGICAL  DEFAULT 0,
    is_amend  LOGICAL  DEFAULT 0,
    is_cancel LOGICAL  DEFAULT 0,
    auto_acc  LOGICAL  DEFAULT 0,
    sspnd_ack LOGICAL  DEFAULT 0,    -- The filer must say whether suspended sections become effective.
    req_fee   LOGICAL  DEFAULT 0,
    el_type   INTEGER  DEFAULT 0,
    auto_time INTEGER  DEFAULT 0,
    auto_adj  INTEGER  DEFAULT 0,
    dstart    DATE     DEFAULT NULL,
    dend      DATE     DEFAULT NULL,
    other     TEXT     DEFAULT ''
);

-- The attachments that each filing type asks for.
CREATE TABLE ZQ_S0_ATT_DEFS (
    deleted    LOGICAL  DEFAULT 0,
    att_id     INTEGER  DEFAULT 0,
    sub_type   INTEGER  DEFAULT 0,
    att_desc   TEXT     DEFAULT '',
    citations  TEXT     DEFAULT '',
    isrequired LOGICAL  DEFAULT 0,
    okwaive    LOGICAL  DEFAULT 0,
    setaccess  TEXT(1)  DEFAULT '',   -- The access category forced on the attachment; empty: the user chooses.
    sortseq    INTEGER  DEFAULT 0
);
CREATE INDEX ZQ_S0_ATT_DEFS_PKEY ON ZQ_S0_ATT_DEFS (att_id);

-- Descriptions of codes.
CREATE TABLE ZQ_S0_CODES (
    deleted   LOGICAL  DEFAULT 0,
    tbl_ref   TEXT(32) DEFAULT '',
    fld_ref   TEXT(32) DEFAULT '',
    code_val1 TEXT     DEFAULT '',
    code_desc TEXT     DEFAULT ''
);

-- System items, the document templates among them.
CREATE TABLE ZQ_S0_CATCHALL (
    deleted    LOGICAL  DEFAULT 0,
    item_val   TEXT(30) DEFAULT '',
    other      TEXT     DEFAULT '',
    other_more TEXT     DEFAULT '',
    other_info TEXT     DEFAULT ''
);
