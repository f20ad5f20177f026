-- The shared component of the suite's libraries. Every product of the suite installs it into the suite's program
-- folder and registers as its client; it goes with the last of them. Its File rows come from the build.
INSERT INTO Property VALUES
    ('ProductCode', '{8E2F4B61-3C9D-4A0E-B5D7-1F6A9C3E2B40}'),
    ('PackageCode', '{8E2F4B61-3C9D-4A0E-B5D7-1F6A9C3E2B41}'),
    ('ProductName', 'TARVO suite libraries'),
    ('ProductVersion', '6.0.0'),
    ('ProductLanguage', '1033'),
    ('ComponentRegKey', 'TarvoSuiteLibraries'),
    ('ARPNOREMOVE', '1');
INSERT INTO Feature VALUES ('Libraries', 'Suite libraries', 1);
INSERT INTO CustomAction VALUES
    ('SetTarvoDir', 51, 'TARVODIR', '[ProgramFilesFolder]Vandrell\TARVO\');
INSERT INTO InstallExecuteSequence VALUES
    ('SetTarvoDir', '', 100),
    ('UnregisterComponentSetup', '', 200),
    ('RemoveFiles', '', 300),
    ('UnregisterProduct', '', 400),
    ('InstallFiles', '', 500),
    ('RegisterComponentSetup', '', 600),
    ('RegisterProduct', '', 700);
