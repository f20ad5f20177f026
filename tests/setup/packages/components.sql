-- A product whose shared components the setup actions handle; its list comes as the Binary row CompSetups.ini.
INSERT INTO Property VALUES
    ('ProductCode', '{8D4B2F10-93A7-4C61-B5E8-2F7A1C0D3E42}'),
    ('ProductName', 'Components'),
    ('ProductLanguage', '1031'),
    ('LogFile', 'Components.log');
INSERT INTO Feature VALUES ('MAIN', 'Main', 1), ('EXTRA', 'Extra', 1);
INSERT INTO ActionText VALUES
    ('InstCompSetups', 'Installing shared components', 'Component: [1]'),
    ('DeinstCompSetups', 'Removing shared components', ''),
    ('DeinstOldCompSetupVersion', 'Removing old shared components', '');
INSERT INTO CustomAction VALUES
    ('_TestSilentExecute', 1, 'setup_actions', '_TestSilentExecute'),
    ('DeinstOldCompSetupVersion', 1, 'setup_actions', 'DeinstOldCompSetupVersion'),
    ('InstComponentSetupsBefore', 1, 'setup_actions', 'InstComponentSetupsBefore'),
    ('InstComponentSetupsAfter', 1, 'setup_actions', 'InstComponentSetupsAfter'),
    ('DeinstComponentSetupsBefore', 1, 'setup_actions', 'DeinstComponentSetupsBefore'),
    ('DeinstComponentSetupsAfter', 1, 'setup_actions', 'DeinstComponentSetupsAfter');
INSERT INTO InstallExecuteSequence VALUES
    ('_TestSilentExecute', 'UILevel = 2 AND NOT REMOVE', 100),
    ('DeinstOldCompSetupVersion', 'NOT REMOVE', 200),
    ('InstComponentSetupsBefore', 'NOT REMOVE', 300),
    ('DeinstComponentSetupsAfter', 'REMOVE ~= "ALL"', 350),
    ('RegisterProduct', '', 400),
    ('UnregisterProduct', '', 410),
    ('InstComponentSetupsAfter', 'NOT REMOVE', 500),
    ('DeinstComponentSetupsBefore', 'REMOVE ~= "ALL"', 550);
INSERT INTO CustomAction VALUES
    ('_CallCompSetup_InstallBefore_UISeq', 1, 'setup_actions', '_CallCompSetup_InstallBefore_UISeq'),
    ('_CallCompSetup_InstallAfter_UISeq', 1, 'setup_actions', '_CallCompSetup_InstallAfter_UISeq'),
    ('_CallCompSetup_DeinstallBefore_UISeq', 1, 'setup_actions', '_CallCompSetup_DeinstallBefore_UISeq'),
    ('_CallCompSetup_DeinstallAfter_UISeq', 1, 'setup_actions', '_CallCompSetup_DeinstallAfter_UISeq');
INSERT INTO InstallUISequence VALUES
    ('_CallCompSetup_InstallBefore_UISeq', 'NOT REMOVE', 100),
    ('_CallCompSetup_DeinstallAfter_UISeq', 'REMOVE ~= "ALL"', 150),
    ('ExecuteAction', '', 200),
    ('_CallCompSetup_InstallAfter_UISeq', 'NOT REMOVE', 300),
    ('_CallCompSetup_DeinstallBefore_UISeq', 'REMOVE ~= "ALL"', 350);
