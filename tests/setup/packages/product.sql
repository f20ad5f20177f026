-- The properties and action texts that the setup actions read, without any component.
INSERT INTO Property VALUES
    ('ProductCode', '{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}'),
    ('ProductName', 'Product'),
    ('ProductLanguage', '1033'),
    ('LogFile', 'Product.log');
INSERT INTO ActionText VALUES
    ('InstCompSetups', 'Installing shared components', 'Component: [1]'),
    ('DeinstCompSetups', 'Removing shared components', '');
