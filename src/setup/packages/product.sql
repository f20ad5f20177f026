-- The product: the workbench, the compiler and the controller with their libraries, the standard library and the
-- help pages, installed into the suite's program folder. The suite's libraries are its shared component
-- SuiteLibraries; the setup actions install it before the product's own files and remove it after them. The File
-- rows come from the build.
INSERT INTO Property VALUES
    ('ProductCode', '{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A10}'),
    ('PackageCode', '{D3A6C1F0-5B2E-4E77-9C1A-7F4E2B8D6A11}'),
    ('ProductName', 'MRV'),
    ('ProductVersion', '6.0.0'),
    ('ProductLanguage', '1033'),
    ('LogFile', 'MRV_Setup.log');
INSERT INTO Feature VALUES ('MRV', 'MRV development environment', 1);
INSERT INTO ActionText VALUES
    ('InstCompSetups', 'Installing shared components', 'Component: [1]'),
    ('DeinstCompSetups', 'Removing shared components', 'Component: [1]'),
    ('DeinstOldCompSetupVersion', 'Removing older shared components', 'Component: [1]');

INSERT INTO CustomAction VALUES
    ('SetTarvoDir', 51, 'TARVODIR', '[ProgramFilesFolder]Vandrell\TARVO\'),
    ('Comp_Inst_SuiteLibraries', 23, '[SourceDir]SuiteLibraries\suite_libraries.msi',
     'REINSTALL=[RVT_COMP_REINST] REINSTALLMODE=[RVT_COMP_REINSTMODE] TRANSFORMS="[RVT_COMP_TRANSFORM]"'),
    ('Comp_Deinst_SuiteLibraries', 23, '{8E2F4B61-3C9D-4A0E-B5D7-1F6A9C3E2B40}', 'REMOVE=ALL');

-- The keys that the workbench, the manager extension and the setup actions read. "#/" writes a folder as the
-- programs see it.
INSERT INTO Registry VALUES
    ('suite_folder', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Paths', 'TARVO_Dir', '#/[TARVODIR]', 'MRV', ''),
    ('bin_folder', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Paths', 'KXbin_SDir', 'bin', 'MRV', ''),
    ('language', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Languages', 'Current', 'ENGLISH', 'MRV', ''),
    ('mnemonics', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Languages', 'MnemonicSet', 'IEC', 'MRV', ''),
    ('letter', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\LangExtensions', 'ENGLISH', 'B', 'MRV', ''),
    ('error_help', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\General\Errors\ENGLISH\MRV', 'help_path', 'bin\mrverrB.hlp', 'MRV',
     ''),
    ('program_folder', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\Applications\workbench', 'Path', 'bin', 'MRV', ''),
    ('help_file', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\Applications\workbench', 'HelpFile', 'mrvhelpB.hlp', 'MRV', ''),
    ('resources', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\Applications\workbench', 'ResourceDll', 'mrvlangB.dll', 'MRV', ''),
    ('library_v3', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\Applications\kxlibs\stdlibs', 'Pfad_builtin_V3',
     'MRV Library/System', 'MRV', ''),
    ('library_v2', 2, 'SOFTWARE\VANDRELL\TARVO\2.0\Applications\kxlibs\stdlibs', 'Pfad_builtin_V2',
     'MRV Library/System', 'MRV', ''),
    ('version', 2, 'SOFTWARE\VANDRELL\RIZOZ\MRV', 'VersionString', 'MRV V6.0', 'MRV', ''),
    ('technical_version', 2, 'SOFTWARE\VANDRELL\RIZOZ\MRV', 'TechnVersion', '6.0.0.0', 'MRV', ''),
    ('copyright', 2, 'SOFTWARE\VANDRELL\RIZOZ\MRV', 'ProdCopyright', 'The MRV authors', 'MRV', ''),
    ('shared_folder', 2, 'SOFTWARE\Vandrell\RIZOZ\Global', 'SharedPath',
     '[ProgramFilesFolder]Common Files\Vandrell\Shared\', 'MRV', '');

-- The suite's own values, which other products of the suite write as well.
INSERT INTO SharedRegistry VALUES
    ('suite_folder'), ('bin_folder'), ('language'), ('mnemonics'), ('letter'), ('shared_folder');

-- An installation, and in the same table the removal: the built-in actions look at REMOVE themselves.
INSERT INTO InstallExecuteSequence VALUES
    ('SetTarvoDir', '', 100),
    ('RemoveFiles', '', 600),
    ('RemoveRegistryValues', '', 610),
    ('UnregisterProduct', '', 620),
    ('InstallFiles', '', 700),
    ('WriteRegistryValues', '', 710),
    ('RegisterProduct', '', 720),
    ('RemoveExistingProducts', 'UNINST_OLDSETUP', 900);
INSERT INTO InstallUISequence VALUES
    ('SetTarvoDir', '', 100),
    ('ExecuteAction', '', 500);
