-- A small product: two features with a file each, a registry value, and custom actions that tests switch on.
INSERT INTO Property VALUES
    ('ProductCode', '{11111111-2222-3333-4444-555555555555}'),
    ('PackageCode', '{AAAAAAAA-2222-3333-4444-555555555555}'),
    ('ProductName', 'Tool'),
    ('ProductVersion', '1.0'),
    ('ProductLanguage', '1033');
INSERT INTO Feature VALUES ('Main', 'Main', 1), ('Extra', 'Extra', 1);
INSERT INTO ActionText VALUES ('Copy', 'Copying', 'File: [1]'), ('Plain', 'Plain', '');
INSERT INTO File VALUES
    ('tool', 'files\tool.txt', '[ProgramFilesFolder]Tool\tool.txt', 'Main'),
    ('extra', 'files\extra.txt', '[ProgramFilesFolder]Tool\extra.txt', 'Extra');
INSERT INTO Registry VALUES
    ('folder', 2, 'Software\Vandrell\Tool', 'Folder', '[ProgramFilesFolder]Tool', 'Main', ''),
    ('count', 2, 'Software\Vandrell\Tool', 'Count', '#7', 'Main', '64');
INSERT INTO CustomAction VALUES
    ('SetGreeting', 51, 'GREETING', 'hello [ProductName]'),
    ('Broken', 1, 'no_such_library', 'Entry'),
    ('Tolerated', 65, 'no_such_library', 'Entry'),
    ('CutOff', 1, 'installer_test_cut_off', 'CutOff'),
    ('CutOffRemoval', 1, 'installer_test_cut_off', 'CutOffRemoval');
INSERT INTO InstallUISequence VALUES ('SetUiSeen', '', 10);
INSERT INTO CustomAction VALUES ('SetUiSeen', 51, 'UI_SEEN', '1');
INSERT INTO InstallExecuteSequence VALUES
    ('CostInitialize', '', 100),
    ('SetGreeting', '', 200),
    ('Tolerated', '', 250),
    ('Broken', 'FAIL', 300),
    ('RemoveFiles', '', 400),
    ('CutOffRemoval', 'REMOVE', 405),
    ('RemoveRegistryValues', '', 410),
    ('InstallFiles', '', 500),
    ('WriteRegistryValues', '', 510),
    ('CutOff', 'CUT', 520),
    ('UnregisterProduct', '', 600),
    ('RegisterProduct', '', 610);
