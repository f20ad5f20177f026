-- A product that a de-installer can remove, and whose removal fails when FAIL is set.
INSERT INTO Property VALUES
    ('ProductCode', '{3B2E8C41-7D15-4F0A-A6C9-1E2D3F4A5B6C}'),
    ('ProductName', 'Removable');
INSERT INTO File VALUES ('readme', 'readme.txt', '[ProgramFilesFolder]Removable\readme.txt', '');
INSERT INTO CustomAction VALUES ('Broken', 1, 'no_such_library', 'Entry');
INSERT INTO InstallExecuteSequence VALUES
    ('Broken', 'FAIL', 100),
    ('RemoveFiles', '', 200),
    ('InstallFiles', '', 300),
    ('UnregisterProduct', '', 400),
    ('RegisterProduct', '', 500);
