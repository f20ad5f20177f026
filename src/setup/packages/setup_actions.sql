-- The setup actions that install and remove the product's shared components, from the library in the Binary row
-- setup_actions. A silent run first asks whether it may go on without the user-interface sequence.
INSERT INTO CustomAction VALUES
    ('_TestSilentExecute', 1, 'setup_actions', '_TestSilentExecute'),
    ('DeinstOldCompSetupVersion', 1, 'setup_actions', 'DeinstOldCompSetupVersion'),
    ('InstComponentSetupsBefore', 1, 'setup_actions', 'InstComponentSetupsBefore'),
    ('InstComponentSetupsAfter', 1, 'setup_actions', 'InstComponentSetupsAfter'),
    ('DeinstComponentSetupsAfter', 1, 'setup_actions', 'DeinstComponentSetupsAfter'),
    ('DeinstComponentSetupsBefore', 1, 'setup_actions', 'DeinstComponentSetupsBefore'),
    ('_CallCompSetup_InstallBefore_UISeq', 1, 'setup_actions', '_CallCompSetup_InstallBefore_UISeq'),
    ('_CallCompSetup_InstallAfter_UISeq', 1, 'setup_actions', '_CallCompSetup_InstallAfter_UISeq'),
    ('_CallCompSetup_DeinstallAfter_UISeq', 1, 'setup_actions', '_CallCompSetup_DeinstallAfter_UISeq'),
    ('_CallCompSetup_DeinstallBefore_UISeq', 1, 'setup_actions', '_CallCompSetup_DeinstallBefore_UISeq');
INSERT INTO InstallExecuteSequence VALUES
    ('_TestSilentExecute', 'UILevel = 2 AND NOT REMOVE~="ALL"', 200),
    ('DeinstOldCompSetupVersion', 'NOT REMOVE~="ALL"', 300),
    ('InstComponentSetupsBefore', 'NOT REMOVE~="ALL"', 400),
    ('DeinstComponentSetupsAfter', 'REMOVE~="ALL"', 500),
    ('InstComponentSetupsAfter', 'NOT REMOVE~="ALL"', 800),
    ('DeinstComponentSetupsBefore', 'REMOVE~="ALL"', 850);
INSERT INTO InstallUISequence VALUES
    ('_CallCompSetup_InstallBefore_UISeq', 'NOT REMOVE~="ALL"', 200),
    ('_CallCompSetup_DeinstallAfter_UISeq', 'REMOVE~="ALL"', 300),
    ('_CallCompSetup_InstallAfter_UISeq', 'NOT REMOVE~="ALL"', 700),
    ('_CallCompSetup_DeinstallBefore_UISeq', 'REMOVE~="ALL"', 800);
