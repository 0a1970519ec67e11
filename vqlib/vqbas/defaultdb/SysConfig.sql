-- The system configuration database (SysConfig.mdb) as the installation delivers it: the tables
-- the program reads before any library has made them. The libraries create their other tables
-- (Functions, ModuleParameters, OpcConnections, MapAccNc) when they first need them. QuickMenu is
-- the table the Harrier module page makes with the same columns; a series start-up reads it for
-- every Harrier set, also where no Harrier page has run yet. Each statement leaves an existing
-- table as it is: an installation made by an earlier version gets the tables it lacks.
CREATE TABLE IF NOT EXISTS Pages (
    PageID INT,
    ModuleID INT,
    ModuleType VARCHAR(50),
    DLLName VARCHAR(255),
    PosX INT,
    PosY INT,
    SizeX INT,
    SizeY INT,
    Config1 INT,
    Config2 INT,
    Config3 INT,
    Config4 INT,
    Color1 INT,
    Color2 INT,
    Color3 INT,
    Color4 INT,
    Color5 INT,
    Color6 INT,
    Label1 VARCHAR(255),
    Label2 VARCHAR(255),
    Label3 VARCHAR(255),
    Label4 VARCHAR(255)
);
CREATE TABLE IF NOT EXISTS QuickMenu (
    ModuleID INT,
    ModuleType VARCHAR(20),
    [Set] INT,
    Data VARCHAR(255),
    PRIMARY KEY (ModuleID, ModuleType, [Set])
);
