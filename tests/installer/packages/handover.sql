-- The user-interface sequence hands over to the execute sequence at ExecuteAction and goes on after it.
INSERT INTO Property VALUES ('ProductCode', '{33333333-2222-3333-4444-555555555555}'), ('ProductName', 'Handover');
INSERT INTO CustomAction VALUES
    ('SetBefore', 51, 'ORDER', 'before'),
    ('SetExecuted', 51, 'ORDER', '[ORDER],executed'),
    ('SetAfter', 51, 'ORDER', '[ORDER],after');
INSERT INTO Registry VALUES ('order', 2, 'Software\Vandrell\Handover', 'Order', '[ORDER]', '', '');
INSERT INTO InstallUISequence VALUES
    ('SetBefore', '', 10),
    ('ExecuteAction', '', 20),
    ('SetAfter', '', 30),
    ('WriteRegistryValues', '', 40);
INSERT INTO InstallExecuteSequence VALUES ('SetExecuted', '', 10), ('WriteRegistryValues', '', 20);
