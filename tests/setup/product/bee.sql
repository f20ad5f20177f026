-- A second product of the suite, with one file of its own and the same setup actions. It shares the suite's
-- libraries with the product and has a second component, an older setup program.
INSERT INTO Property VALUES
    ('ProductCode', '{5BEE0000-1111-4222-8333-944455556666}'),
    ('PackageCode', '{5BEE0000-1111-4222-8333-944455550001}'),
    ('ProductName', 'Bee'),
    ('ProductVersion', '1.0'),
    ('ProductLanguage', '1033'),
    ('LogFile', 'Bee_Setup.log');
INSERT INTO Feature VALUES ('BEE', 'Bee', 1);
INSERT INTO ActionText VALUES
    ('InstCompSetups', 'Installing shared components', 'Component: [1]'),
    ('DeinstCompSetups', 'Removing shared components', 'Component: [1]'),
    ('DeinstOldCompSetupVersion', 'Removing older shared components', 'Component: [1]');
INSERT INTO CustomAction VALUES
    ('Comp_Inst_SuiteLibraries', 23, '[SourceDir]SuiteLibraries\suite_libraries.msi',
     'REINSTALL=[RVT_COMP_REINST] REINSTALLMODE=[RVT_COMP_REINSTMODE] TRANSFORMS="[RVT_COMP_TRANSFORM]"'),
    ('Comp_Deinst_SuiteLibraries', 23, '{8E2F4B61-3C9D-4A0E-B5D7-1F6A9C3E2B40}', 'REMOVE=ALL');
INSERT INTO File VALUES ('readme', 'bee\readme.txt', '[ProgramFilesFolder]Vandrell\Bee\readme.txt', 'BEE');
INSERT INTO InstallExecuteSequence VALUES
    ('RemoveFiles', '', 600),
    ('UnregisterProduct', '', 620),
    ('InstallFiles', '', 700),
    ('RegisterProduct', '', 720);
