-- The system configuration database (SysConfig.mdb) as the installation delivers it. The
-- libraries create their other tables (Functions, ModuleParameters, OpcConnections, MapAccNc)
-- when they first need them; Pages is the installation's.
CREATE TABLE Pages (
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
